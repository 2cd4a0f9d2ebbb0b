<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
    <context>
        <name>AboutDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>About</source>
            <translation>关于</translation>
        </message>
        <message>
            <source>Free software: GPLv3+</source>
            <translation>自由软件：GPLv3+</translation>
        </message>
        <message>
            <source>It comes with absolutely no warranty.</source>
            <translation>本软件不提供任何担保。</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
    </context>
    <context>
        <name>CommunicationDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Connection Selection</source>
            <translation>连接选择</translation>
        </message>
        <message>
            <source>Com Setting</source>
            <translation>串口设置</translation>
        </message>
        <message>
            <source>Device Address</source>
            <translation>设备地址</translation>
        </message>
        <message>
            <source>Connection Type</source>
            <translation>连接方式</translation>
        </message>
        <message>
            <source>COM</source>
            <translation>COM</translation>
        </message>
        <message>
            <source>USB</source>
            <translation>USB</translation>
        </message>
        <message>
            <source>Port</source>
            <translation>端口</translation>
        </message>
        <message>
            <source>Baudrate</source>
            <translation>波特率</translation>
        </message>
        <message>
            <source>Data Bits</source>
            <translation>数据位</translation>
        </message>
        <message>
            <source>Parity</source>
            <translation>校验位</translation>
        </message>
        <message>
            <source>Stop Bits</source>
            <translation>停止位</translation>
        </message>
        <message>
            <source>None</source>
            <translation>无</translation>
        </message>
        <message>
            <source>1200</source>
            <translation>1200</translation>
        </message>
        <message>
            <source>2400</source>
            <translation>2400</translation>
        </message>
        <message>
            <source>4800</source>
            <translation>4800</translation>
        </message>
        <message>
            <source>9600</source>
            <translation>9600</translation>
        </message>
        <message>
            <source>8</source>
            <translation>8</translation>
        </message>
        <message>
            <source>Even</source>
            <translation>偶校验</translation>
        </message>
        <message>
            <source>Odd</source>
            <translation>奇校验</translation>
        </message>
        <message>
            <source>1</source>
            <translation>1</translation>
        </message>
        <message>
            <source>2</source>
            <translation>2</translation>
        </message>
        <message>
            <source>Disconnect</source>
            <translation>断开</translation>
        </message>
        <message>
            <source>Connect</source>
            <translation>连接</translation>
        </message>
        <message>
            <source>(1~247)</source>
            <translation>(1~247)</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>The device address is beyond the given scope,
 please change it!</source>
            <translation>设备地址超出给定范围，
请修改！</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>确定</translation>
        </message>
    </context>
    <context>
        <name>ConfigurationDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Parameter Set</source>
            <translation>参数设置</translation>
        </message>
    </context>
    <context>
        <name>DataRecordDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Date:</source>
            <translation>日期：</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>清除</translation>
        </message>
        <message>
            <source>Print</source>
            <translation>打印</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>导出</translation>
        </message>
        <message>
            <source>Time</source>
            <translation>时间</translation>
        </message>
        <message>
            <source>V_grid(V)</source>
            <translation>电网电压(V)</translation>
        </message>
        <message>
            <source>F_grid(Hz)</source>
            <translation>电网频率(Hz)</translation>
        </message>
        <message>
            <source>P_grid(W)</source>
            <translation>电网有功功率(W)</translation>
        </message>
        <message>
            <source>S_grid(VA)</source>
            <translation>电网视在功率(VA)</translation>
        </message>
        <message>
            <source>V_inv(V)</source>
            <translation>逆变电压(V)</translation>
        </message>
        <message>
            <source>I_inv(A)</source>
            <translation>逆变电流(A)</translation>
        </message>
        <message>
            <source>F_inv(Hz)</source>
            <translation>逆变频率(Hz)</translation>
        </message>
        <message>
            <source>P_inv(W)</source>
            <translation>逆变有功功率(W)</translation>
        </message>
        <message>
            <source>V_pv(V)</source>
            <translation>PV电压(V)</translation>
        </message>
        <message>
            <source>I_pv(A)</source>
            <translation>PV电流(A)</translation>
        </message>
        <message>
            <source>P_pv(W)</source>
            <translation>PV功率(W)</translation>
        </message>
        <message>
            <source>V_bus(V)</source>
            <translation>母线电压(V)</translation>
        </message>
        <message>
            <source>PV DayGen(kWH)</source>
            <translation>PV日发电量(kWH)</translation>
        </message>
        <message>
            <source>PV TotalGen(kWH)</source>
            <translation>PV总发电量(kWH)</translation>
        </message>
        <message>
            <source>V_load(V)</source>
            <translation>负载电压(V)</translation>
        </message>
        <message>
            <source>I_load(A)</source>
            <translation>负载电流(A)</translation>
        </message>
        <message>
            <source>P_load(W)</source>
            <translation>负载有功功率(W)</translation>
        </message>
        <message>
            <source>S_load(VA)</source>
            <translation>负载视在功率(VA)</translation>
        </message>
        <message>
            <source>Percent_load(%)</source>
            <translation>负载百分比(%)</translation>
        </message>
        <message>
            <source>V_batt(V)</source>
            <translation>电池电压(V)</translation>
        </message>
        <message>
            <source>I_batt(A)</source>
            <translation>电池电流(A)</translation>
        </message>
        <message>
            <source>Amb Temp(</source>
            <translation>环境温度(</translation>
        </message>
        <message>
            <source>Save As</source>
            <translation>另存为</translation>
        </message>
        <message>
            <source>Date/Time</source>
            <translation>日期/时间</translation>
        </message>
    </context>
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
        <name>DeviceParamDialog</name>
        <message>
            <source>Power Derate</source>
            <translation>功率降额</translation>
        </message>
        <message>
            <source>Sleep Set</source>
            <translation>休眠设置</translation>
        </message>
        <message>
            <source>Control Enable</source>
            <translation>控制使能</translation>
        </message>
        <message>
            <source>Percentage</source>
            <translation>百分比</translation>
        </message>
        <message>
            <source>(0~110)</source>
            <translation>(0~110)</translation>
        </message>
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>Sleep Switch</source>
            <translation>休眠开关</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>关闭</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>打开</translation>
        </message>
        <message>
            <source>Active Island Detection</source>
            <translation>主动孤岛检测</translation>
        </message>
        <message>
            <source>Disable</source>
            <translation>禁止</translation>
        </message>
        <message>
            <source>Enable</source>
            <translation>使能</translation>
        </message>
        <message>
            <source>Leak Current Protection</source>
            <translation>漏电流保护</translation>
        </message>
        <message>
            <source>Inverter Current DC Component Protection</source>
            <translation>逆变电流直流分量保护</translation>
        </message>
        <message>
            <source>PV Insulatiion Impedance Detection</source>
            <translation>光伏绝缘阻抗检测</translation>
        </message>
        <message>
            <source>Relay Fault Detection</source>
            <translation>继电器故障检测</translation>
        </message>
        <message>
            <source>Clear power</source>
            <translation>清除电量</translation>
        </message>
        <message>
            <source>Clear Log</source>
            <translation>清除记录</translation>
        </message>
        <message>
            <source>Buzzer switch</source>
            <translation>蜂鸣器开关</translation>
        </message>
        <message>
            <source>Restore factory set</source>
            <translation>恢复出厂设置</translation>
        </message>
        <message>
            <source>Please restart the inveter!</source>
            <translation>请重新启动逆变器！</translation>
        </message>
        <message>
            <source>Please stop the inveter first,then do this operation!</source>
            <translation>请先停止逆变器，再进行此操作！</translation>
        </message>
        <message>
            <source>Are you sure to clear the power?</source>
            <translation>确定要清除电量吗？</translation>
        </message>
        <message>
            <source>Are you sure to clear the log?</source>
            <translation>确定要清除记录吗？</translation>
        </message>
    </context>
    <context>
        <name>EventLogDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>清除</translation>
        </message>
        <message>
            <source>Print</source>
            <translation>打印</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>导出</translation>
        </message>
        <message>
            <source>Date:</source>
            <translation>日期：</translation>
        </message>
        <message>
            <source>Time</source>
            <translation>时间</translation>
        </message>
        <message>
            <source>Event</source>
            <translation>事件</translation>
        </message>
        <message>
            <source>Export file</source>
            <translation>导出文件</translation>
        </message>
        <message>
            <source>Files (*.csv)</source>
            <translation>文件 (*.csv)</translation>
        </message>
        <message>
            <source>Time:,</source>
            <translation>时间:,</translation>
        </message>
        <message>
            <source>Event:,</source>
            <translation>事件:,</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>Export File Successfully!</source>
            <translation>导出文件成功！</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Date/Time</source>
            <translation>日期/时间</translation>
        </message>
    </context>
    <context>
        <name>ExportFile</name>
        <message>
            <source>file open failed</source>
            <translation>文件打开失败</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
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
        <name>LoginDialog</name>
        <message>
            <source>Login</source>
            <translation>登录</translation>
        </message>
        <message>
            <source>Password:</source>
            <translation>密码：</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Please input correct password!</source>
            <translation>请输入正确的密码！</translation>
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
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>About</source>
            <translation>关于</translation>
        </message>
        <message>
            <source>Exit</source>
            <translation>退出</translation>
        </message>
        <message>
            <source>COM</source>
            <translation>COM</translation>
        </message>
        <message>
            <source>USB</source>
            <translation>USB</translation>
        </message>
        <message>
            <source>Connecting</source>
            <translation>连接中</translation>
        </message>
        <message>
            <source>Successful</source>
            <translation>成功</translation>
        </message>
        <message>
            <source>Failed</source>
            <translation>失败</translation>
        </message>
        <message>
            <source>Open Failed</source>
            <translation>打开失败</translation>
        </message>
        <message>
            <source>Connect Failed</source>
            <translation>连接失败</translation>
        </message>
        <message>
            <source>Resume</source>
            <translation>恢复</translation>
        </message>
        <message>
            <source>Minimum</source>
            <translation>最小化</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>退出</translation>
        </message>
        <message>
            <source>Time:</source>
            <translation>时间：</translation>
        </message>
        <message>
            <source>Event:</source>
            <translation>事件：</translation>
        </message>
    </context>
    <context>
        <name>PackZip</name>
        <message>
            <source>no folder or no archive name was given</source>
            <translation>未给出文件夹或压缩文件名</translation>
        </message>
        <message>
            <source>the settings folder holds no file</source>
            <translation>配置文件夹中没有文件</translation>
        </message>
        <message>
            <source>%1 cannot be written</source>
            <translation>无法写入%1</translation>
        </message>
        <message>
            <source>%1 cannot be read</source>
            <translation>无法读取%1</translation>
        </message>
        <message>
            <source>the file is not a zip archive</source>
            <translation>该文件不是zip压缩文件</translation>
        </message>
        <message>
            <source>the archive holds more than %1 entries</source>
            <translation>压缩文件中的条目超过%1个</translation>
        </message>
        <message>
            <source>the archive is damaged</source>
            <translation>压缩文件已损坏</translation>
        </message>
        <message>
            <source>the entry "%1" would be written outside the settings folder</source>
            <translation>条目“%1”将写到配置文件夹之外</translation>
        </message>
        <message>
            <source>the entry "%1" is a link or not a plain file</source>
            <translation>条目“%1”是链接或不是普通文件</translation>
        </message>
        <message>
            <source>the entry "%1" is protected by a password</source>
            <translation>条目“%1”受密码保护</translation>
        </message>
        <message>
            <source>the entry "%1" is larger than 1 MiB</source>
            <translation>条目“%1”大于1 MiB</translation>
        </message>
        <message>
            <source>the entry "%1" cannot be read</source>
            <translation>无法读取条目“%1”</translation>
        </message>
        <message>
            <source>the entry "%1" is damaged</source>
            <translation>条目“%1”已损坏</translation>
        </message>
        <message>
            <source>the archive holds more than 10 MiB</source>
            <translation>压缩文件的内容超过10 MiB</translation>
        </message>
        <message>
            <source>the archive holds no file</source>
            <translation>压缩文件中没有文件</translation>
        </message>
        <message>
            <source>the entry "%1" is both a file and a folder</source>
            <translation>条目“%1”既是文件又是文件夹</translation>
        </message>
        <message>
            <source>"%1" in the settings folder is a link or a folder</source>
            <translation>配置文件夹中的“%1”是链接或文件夹</translation>
        </message>
        <message>
            <source>%1 cannot be created</source>
            <translation>无法创建%1</translation>
        </message>
    </context>
    <context>
        <name>PowerGenerationDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Day</source>
            <translation>日</translation>
        </message>
        <message>
            <source>Month </source>
            <translation>月</translation>
        </message>
        <message>
            <source>Year</source>
            <translation>年</translation>
        </message>
        <message>
            <source>Total </source>
            <translation>总计</translation>
        </message>
        <message>
            <source>Hour</source>
            <translation>小时</translation>
        </message>
        <message>
            <source>Power(W)</source>
            <translation>功率(W)</translation>
        </message>
        <message>
            <source>Power(KW*H)</source>
            <translation>发电量(KW*H)</translation>
        </message>
        <message>
            <source>Month</source>
            <translation>月</translation>
        </message>
    </context>
    <context>
        <name>PublicParamDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Language Selection</source>
            <translation>语言选择</translation>
        </message>
        <message>
            <source>System Parameter</source>
            <translation>系统参数</translation>
        </message>
        <message>
            <source>File Set</source>
            <translation>文件设置</translation>
        </message>
        <message>
            <source>Data Save Time</source>
            <translation>数据保存时间</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>语言</translation>
        </message>
        <message>
            <source>English</source>
            <translation>英文</translation>
        </message>
        <message>
            <source>Chinese</source>
            <translation>中文</translation>
        </message>
        <message>
            <source>(need to restart)</source>
            <translation>(需要重启)</translation>
        </message>
        <message>
            <source>Automatic Run When Startup</source>
            <translation>开机自动运行</translation>
        </message>
        <message>
            <source>To Tray When  Minimization</source>
            <translation>最小化时隐藏到托盘</translation>
        </message>
        <message>
            <source>When MainWindow is Closed, Immediatly Exit</source>
            <translation>关闭主窗口时直接退出</translation>
        </message>
        <message>
            <source>Import Profile</source>
            <translation>导入配置</translation>
        </message>
        <message>
            <source>Browse</source>
            <translation>浏览</translation>
        </message>
        <message>
            <source>Export Profile</source>
            <translation>导出配置</translation>
        </message>
        <message>
            <source>Save As</source>
            <translation>另存为</translation>
        </message>
        <message>
            <source>Resume Defaults</source>
            <translation>恢复默认</translation>
        </message>
        <message>
            <source>Confirm</source>
            <translation>确认</translation>
        </message>
        <message>
            <source>Data Save Time(S)</source>
            <translation>数据保存时间(秒)</translation>
        </message>
        <message>
            <source>(10~600)</source>
            <translation>(10~600)</translation>
        </message>
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>The current configuration will be lost  if resume default configuration file,confirm to continue?</source>
            <translation>恢复默认配置文件将丢失当前配置，确定继续吗？</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>The profile was not exported: %1.</source>
            <translation>配置未导出：%1。</translation>
        </message>
        <message>
            <source>The current configuration will be lost  if use this configuration file,confirm to continue?</source>
            <translation>使用此配置文件将丢失当前配置，确定继续吗？</translation>
        </message>
        <message>
            <source>Import File</source>
            <translation>导入文件</translation>
        </message>
        <message>
            <source>The profile was not imported, nothing was changed: %1.</source>
            <translation>配置未导入，没有任何改动：%1。</translation>
        </message>
        <message>
            <source>The profile was imported only in part: %1.</source>
            <translation>配置只导入了一部分：%1。</translation>
        </message>
    </context>
    <context>
        <name>QObject</name>
        <message>
            <source>d:</source>
            <translation>d:</translation>
        </message>
    </context>
    <context>
        <name>SCISetDialog</name>
        <message>
            <source>485 Setting</source>
            <translation>485设置</translation>
        </message>
        <message>
            <source>LCD Time and Date</source>
            <translation>液晶屏日期时间</translation>
        </message>
        <message>
            <source>485 Address</source>
            <translation>485地址</translation>
        </message>
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>485 Baud Rate</source>
            <translation>485波特率</translation>
        </message>
        <message>
            <source>485 Data Bits</source>
            <translation>485数据位</translation>
        </message>
        <message>
            <source>485 Checksum Bits</source>
            <translation>485校验位</translation>
        </message>
        <message>
            <source>None</source>
            <translation>无</translation>
        </message>
        <message>
            <source>Even</source>
            <translation>偶校验</translation>
        </message>
        <message>
            <source>Odd</source>
            <translation>奇校验</translation>
        </message>
        <message>
            <source>485 Stop bits</source>
            <translation>485停止位</translation>
        </message>
        <message>
            <source>Time and Date</source>
            <translation>日期时间</translation>
        </message>
    </context>
    <context>
        <name>SMSLogDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Date:</source>
            <translation>日期：</translation>
        </message>
        <message>
            <source>Print</source>
            <translation>打印</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>清除</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>导出</translation>
        </message>
        <message>
            <source>Time</source>
            <translation>时间</translation>
        </message>
        <message>
            <source>Phone Number</source>
            <translation>电话号码</translation>
        </message>
        <message>
            <source>Event</source>
            <translation>事件</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>状态</translation>
        </message>
        <message>
            <source>Successful</source>
            <translation>成功</translation>
        </message>
        <message>
            <source>Failed</source>
            <translation>失败</translation>
        </message>
        <message>
            <source>Export file</source>
            <translation>导出文件</translation>
        </message>
        <message>
            <source>Files(*.CSV)</source>
            <translation>文件(*.CSV)</translation>
        </message>
        <message>
            <source>Time:,</source>
            <translation>时间:,</translation>
        </message>
        <message>
            <source>User:,</source>
            <translation>用户:,</translation>
        </message>
        <message>
            <source>Event:,</source>
            <translation>事件:,</translation>
        </message>
        <message>
            <source>Status:,</source>
            <translation>状态:,</translation>
        </message>
        <message>
            <source>User</source>
            <translation>用户</translation>
        </message>
    </context>
    <context>
        <name>SMSSet</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>SMS Setting</source>
            <translation>短信设置</translation>
        </message>
        <message>
            <source>SMS Status</source>
            <translation>短信状态</translation>
        </message>
        <message>
            <source>SMS Settings</source>
            <translation>短信设置</translation>
        </message>
        <message>
            <source>Phone Number To Receive( Phone Number: Country Code + Phone Number)</source>
            <translation>接收短信的电话号码（号码格式：国家代码 + 电话号码）</translation>
        </message>
        <message>
            <source>Test Settings</source>
            <translation>测试设置</translation>
        </message>
        <message>
            <source>Send</source>
            <translation>发送</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Communicate Port</source>
            <translation>通信端口</translation>
        </message>
        <message>
            <source>Baudrate</source>
            <translation>波特率</translation>
        </message>
        <message>
            <source>DataBits</source>
            <translation>数据位</translation>
        </message>
        <message>
            <source>Parity</source>
            <translation>校验位</translation>
        </message>
        <message>
            <source>StopBits</source>
            <translation>停止位</translation>
        </message>
        <message>
            <source>None</source>
            <translation>无</translation>
        </message>
        <message>
            <source>Odd</source>
            <translation>奇校验</translation>
        </message>
        <message>
            <source>Even</source>
            <translation>偶校验</translation>
        </message>
        <message>
            <source>Telephone Number 1</source>
            <translation>电话号码1</translation>
        </message>
        <message>
            <source>Telephone Number 2</source>
            <translation>电话号码2</translation>
        </message>
        <message>
            <source>Telephone Number 3</source>
            <translation>电话号码3</translation>
        </message>
        <message>
            <source>Telephone Number 4</source>
            <translation>电话号码4</translation>
        </message>
        <message>
            <source>Telephone Number 5</source>
            <translation>电话号码5</translation>
        </message>
        <message>
            <source>Telephone Number 6</source>
            <translation>电话号码6</translation>
        </message>
        <message>
            <source>Telephone Number 7</source>
            <translation>电话号码7</translation>
        </message>
        <message>
            <source>Test Telephone Number</source>
            <translation>测试电话号码</translation>
        </message>
        <message>
            <source>Communicating Status</source>
            <translation>通信状态</translation>
        </message>
        <message>
            <source>Module Type</source>
            <translation>模块型号</translation>
        </message>
        <message>
            <source>Operator</source>
            <translation>运营商</translation>
        </message>
        <message>
            <source>Module Manufacture</source>
            <translation>模块厂商</translation>
        </message>
        <message>
            <source>Signal Quality</source>
            <translation>信号质量</translation>
        </message>
        <message>
            <source>Software Version</source>
            <translation>软件版本</translation>
        </message>
        <message>
            <source>Short Message Center Address</source>
            <translation>短信中心号码</translation>
        </message>
        <message>
            <source>Open Failed</source>
            <translation>打开失败</translation>
        </message>
        <message>
            <source>Connect Failed</source>
            <translation>连接失败</translation>
        </message>
        <message>
            <source>Successful</source>
            <translation>成功</translation>
        </message>
        <message>
            <source>&lt;font color=red&gt;(SMS and Data communication port can&apos;t be same!)&lt;/font&gt;</source>
            <translation>&lt;font color=red&gt;（短信与数据通信端口不能相同！）&lt;/font&gt;</translation>
        </message>
        <message>
            <source>&lt;font color=red&gt;(The form of phone is error!)&lt;/font&gt;</source>
            <translation>&lt;font color=red&gt;（电话号码格式错误！）&lt;/font&gt;</translation>
        </message>
        <message>
            <source>&lt;font color=red&gt;Number is empty&lt;/font&gt;</source>
            <translation>&lt;font color=red&gt;号码为空&lt;/font&gt;</translation>
        </message>
    </context>
    <context>
        <name>TableWidget</name>
        <message>
            <source>Current page:</source>
            <translation>当前页：</translation>
        </message>
        <message>
            <source>All pages:0</source>
            <translation>总页数：0</translation>
        </message>
        <message>
            <source>Total:</source>
            <translation>共</translation>
        </message>
        <message>
            <source>pages</source>
            <translation>页</translation>
        </message>
    </context>
    <context>
        <name>TipBox</name>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>The set value is out of the given range,please input the right data!</source>
            <translation>设定值超出给定范围，请输入正确的数据！</translation>
        </message>
    </context>
    <context>
        <name>clearDialog</name>
        <message>
            <source>Clear Record</source>
            <translation>清除记录</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>删除</translation>
        </message>
        <message>
            <source>Records?</source>
            <translation>的记录？</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>One Month Ago</source>
            <translation>一个月前</translation>
        </message>
        <message>
            <source>Three Month Ago</source>
            <translation>三个月前</translation>
        </message>
        <message>
            <source>Six Month Ago</source>
            <translation>六个月前</translation>
        </message>
        <message>
            <source>One Year Ago</source>
            <translation>一年前</translation>
        </message>
        <message>
            <source>All</source>
            <translation>全部</translation>
        </message>
        <message>
            <source>Are you sure to delete one month ago records?</source>
            <translation>确定删除一个月前的记录吗？</translation>
        </message>
        <message>
            <source>Are you sure to delete three months ago records?</source>
            <translation>确定删除三个月前的记录吗？</translation>
        </message>
        <message>
            <source>Are you sure to delete six months ago records?</source>
            <translation>确定删除六个月前的记录吗？</translation>
        </message>
        <message>
            <source>Are you sure to delete one year ago records?</source>
            <translation>确定删除一年前的记录吗？</translation>
        </message>
        <message>
            <source>Are you sure to delete all records?</source>
            <translation>确定删除全部记录吗？</translation>
        </message>
    </context>
    <context>
        <name>thread::SMSThread</name>
        <message>
            <source>SMS test message</source>
            <translation>短信测试信息</translation>
        </message>
        <message>
            <source>Event %1</source>
            <translation>事件 %1</translation>
        </message>
    </context>
</TS>
