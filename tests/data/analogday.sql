PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE analogdata(time varchar,inputvolt varchar,inputfreq varchar,inputactivepower varchar,inputapparentpower,outputvolt varchar,outputcurr varchar,outputfreq varchar,outputactive varchar,PVvolt varchar,PVcurr varchar,PVpower varchar,busvolt varchar,PVdaygen varchar,PVtotalgen varchar,loadvolt varchar,loadcurr varchar,loadactivepower varchar,loadapparentpower varchar,loadpowerpercent varchar,battvolt varchar,battcurr varchar,entemp varchar);
INSERT INTO analogdata VALUES('20260504 09:00:00','90.5','80.5','110.5','100.5','130.5','140.5','120.5','150.5','160.5','170.5','180.5','190.5','210.5','230.5','240.5','250.5','260.5','270.5','280.5','60.5','-3.5','0.5');
INSERT INTO analogdata VALUES('20260504 09:00:10','231.0','80.5','110.5','100.5','130.5','140.5','120.5','150.5','160.5','170.5','180.5','190.5','210.5','230.5','240.5','250.5','260.5','270.5','280.5','60.5','-3.5','0.5');
COMMIT;
