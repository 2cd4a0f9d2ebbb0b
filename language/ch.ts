<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>DeviceInfoDialog</name>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Protocol Version</source>
        <translation>协议版本</translation>
    </message>
    <message>
        <source>Monitor Version</source>
        <translation>监控版本</translation>
    </message>
    <message>
        <source>Control Version</source>
        <translation>控制版本</translation>
    </message>
    <message>
        <source>Device Model</source>
        <translation>设备类型</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Device Manufacture</source>
        <translation>设备制造商</translation>
    </message>
</context>
<context>
    <name>InputInfoDialog</name>
    <message>
        <source>PV </source>
        <translation>PV</translation>
    </message>
    <message>
        <source>Batt </source>
        <translation>电池</translation>
    </message>
    <message>
        <source>INV </source>
        <translation>逆变</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>电网</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>负载</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Voltage(V)</source>
        <translation>电压(V)</translation>
    </message>
    <message>
        <source>Current(A)</source>
        <translation>电流(A)</translation>
    </message>
    <message>
        <source>Power(W)</source>
        <translation>有功功率(W)</translation>
    </message>
    <message>
        <source>Daily Generation(kWH)</source>
        <translation>日发电量(kWH)</translation>
    </message>
    <message>
        <source>Total Generation(kWH)</source>
        <translation>总发电量(kWH)</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Frequency(Hz)</source>
        <translation>频率(Hz)</translation>
    </message>
    <message>
        <source>Active Power(W)</source>
        <translation>有功功率(W)</translation>
    </message>
    <message>
        <source>S(VA)</source>
        <translation>视在功率(VA)</translation>
    </message>
    <message>
        <source>P(W)</source>
        <translation>有功功率(W)</translation>
    </message>
    <message>
        <source>Load percentage(%)</source>
        <translation>负载百分比(%)</translation>
    </message>
    <message>
        <source>Bus Volt(V)</source>
        <translation>母线电压(V)</translation>
    </message>
    <message>
        <source>Amb Temp</source>
        <translation>环境温度</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>SelfTest</source>
        <translation>自检</translation>
    </message>
    <message>
        <source>Floating Charging</source>
        <translation>浮充</translation>
    </message>
    <message>
        <source>Constant Charging</source>
        <translation>均充</translation>
    </message>
    <message>
        <source>Discharging</source>
        <translation>放电</translation>
    </message>
    <message>
        <source>Charge Finished</source>
        <translation>充满</translation>
    </message>
    <message>
        <source>Waiting for Charging</source>
        <translation>等待充电中</translation>
    </message>
    <message>
        <source>SOC(%)</source>
        <translation>SOC(%)</translation>
    </message>
</context>
<context>
    <name>MainInfoDialog</name>
    <message>
        <source>PV Power</source>
        <translation>PV功率</translation>
    </message>
    <message>
        <source>Daily Generation</source>
        <translation>日发电量</translation>
    </message>
    <message>
        <source>Total Generation</source>
        <translation>总发电量</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开机</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>关机</translation>
    </message>
    <message>
        <source>Volt:</source>
        <translation>电压：</translation>
    </message>
    <message>
        <source>Freq:</source>
        <translation>频率：</translation>
    </message>
    <message>
        <source>ApparentPower:</source>
        <translation>视在功率：</translation>
    </message>
    <message>
        <source>Current:</source>
        <translation>电流：</translation>
    </message>
    <message>
        <source>Power:</source>
        <translation>功率：</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>状态：</translation>
    </message>
    <message>
        <source>Active Power:</source>
        <translation>有功功率：</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>SelfTest</source>
        <translation>自检</translation>
    </message>
    <message>
        <source>Floating Charging</source>
        <translation>浮充</translation>
    </message>
    <message>
        <source>Constant Charging</source>
        <translation>均充</translation>
    </message>
    <message>
        <source>Discharging</source>
        <translation>放电</translation>
    </message>
    <message>
        <source>Charge Finished</source>
        <translation>充满</translation>
    </message>
    <message>
        <source>Waiting for Charging</source>
        <translation>等待充电中</translation>
    </message>
    <message>
        <source>CO&lt;sub&gt;2&lt;/sub&gt; Reduction</source>
        <translation>CO&lt;sub&gt;2&lt;/sub&gt;减排量</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Pelmarovisto</source>
        <translation>Pelmarovisto</translation>
    </message>
    <message>
        <source>Connect Type:</source>
        <translation>连接类型：</translation>
    </message>
    <message>
        <source>Connect Status:</source>
        <translation>连接状态：</translation>
    </message>
    <message>
        <source>SMS Status:</source>
        <translation>短信状态：</translation>
    </message>
    <message>
        <source>INV Status:</source>
        <translation>逆变器状态：</translation>
    </message>
    <message>
        <source>OverView</source>
        <translation>总览</translation>
    </message>
    <message>
        <source>PowerGenerate</source>
        <translation>发电量</translation>
    </message>
    <message>
        <source>ParamInfo</source>
        <translation>参数信息</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>短信</translation>
    </message>
    <message>
        <source>SCI</source>
        <translation>通信口</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>通讯</translation>
    </message>
    <message>
        <source>PublicParam</source>
        <translation>系统参数</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>主页</translation>
    </message>
    <message>
        <source>SysInfo</source>
        <translation>系统信息</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>DevSet</source>
        <translation>设备设置</translation>
    </message>
    <message>
        <source>SysSet</source>
        <translation>系统设置</translation>
    </message>
</context>
</TS>
