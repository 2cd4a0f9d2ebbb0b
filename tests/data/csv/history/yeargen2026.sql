create table yeargen(num INTEGER,time varchar,gen varchar);
insert into yeargen values(1,'202601','412.75');
insert into yeargen values(2,'202602','0');
insert into yeargen values(12,'202612','19.6');
