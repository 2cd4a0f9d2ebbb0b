create table monthgen(num INTEGER,time varchar,gen varchar);
insert into monthgen values(1,'20261201','12.5');
insert into monthgen values(2,'20261202','0.1');
insert into monthgen values(13,'20261213','7');
insert into monthgen values(12,'20261212','1.23457e+06');
