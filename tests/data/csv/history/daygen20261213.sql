create table daygen(num INTEGER,time varchar,power varchar);
insert into daygen values(96,'08:00','120');
insert into daygen values(97,'08:05','260.5');
insert into daygen values(99,'08:15','0');
insert into daygen values(98,'08:10','1843');
insert into daygen values(222,'18:25','3.25');
