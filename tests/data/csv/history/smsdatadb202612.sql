create table data(time varchar,user varchar,event INTEGER,flag INTEGER);
insert into data values('2026-12-13 08:00:10','+358401112222',0,1);
insert into data values('2026-12-13 08:00:20','+358403334444',0,0);
insert into data values('2026-12-13 08:02:10','+358 40,"desk"',461,1);
insert into data values('2026-12-13 09:15:00','13800138000',32,1);
