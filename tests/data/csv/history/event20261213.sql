create table event('time varchar',id INTEGER);
insert into event values('2026/12/13 08:00:00',0);
insert into event values('2026/12/13 08:01:30',32);
insert into event values('2026/12/13 08:02:00',461);
insert into event values('2026/12/13 08:03:00, "late"',230);
insert into event values('2026/12/13 08:04:00',262);
