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
        <name>Alarm</name>
        <message>
            <source>Event %1</source>
            <translation>事件 %1</translation>
        </message>
    </context>
    <context>
        <name>BMSDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>SOC</source>
            <translation>SOC</translation>
        </message>
        <message>
            <source>Voltage of pack</source>
            <translation>电池组电压</translation>
        </message>
        <message>
            <source>Current</source>
            <translation>电流</translation>
        </message>
        <message>
            <source>Low cell voltage protection data</source>
            <translation>单体低压保护值</translation>
        </message>
        <message>
            <source>Low voltage protection data</source>
            <translation>低压保护值</translation>
        </message>
        <message>
            <source>Over cell voltage protection data</source>
            <translation>单体过压保护值</translation>
        </message>
        <message>
            <source>Over voltage protection data</source>
            <translation>过压保护值</translation>
        </message>
        <message>
            <source>The maximum charging current</source>
            <translation>最大充电电流</translation>
        </message>
        <message>
            <source>The maximum discharging current</source>
            <translation>最大放电电流</translation>
        </message>
        <message>
            <source>Short circuit protection current</source>
            <translation>短路保护电流</translation>
        </message>
        <message>
            <source>Protection charging current</source>
            <translation>充电保护电流</translation>
        </message>
        <message>
            <source>Protection discharging current</source>
            <translation>放电保护电流</translation>
        </message>
    </context>
    <context>
        <name>CalibrationDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Calibrated Param1</source>
            <translation>校准参数1</translation>
        </message>
        <message>
            <source>Current Value</source>
            <translation>当前值</translation>
        </message>
        <message>
            <source>Preset Value</source>
            <translation>预设值</translation>
        </message>
        <message>
            <source>Vpv1_Cali_A</source>
            <translation>PV1电压增益</translation>
        </message>
        <message>
            <source>(0.9-1.1)</source>
            <translation>(0.9-1.1)</translation>
        </message>
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>Vpv1_Cali_B</source>
            <translation>PV1电压偏移</translation>
        </message>
        <message>
            <source>(-20.0-20.0)</source>
            <translation>(-20.0-20.0)</translation>
        </message>
        <message>
            <source>Vpv2_Cali_A</source>
            <translation>PV2电压增益</translation>
        </message>
        <message>
            <source>Vpv2_Cali_B</source>
            <translation>PV2电压偏移</translation>
        </message>
        <message>
            <source>Ipv1_Cali_A</source>
            <translation>PV1电流增益</translation>
        </message>
        <message>
            <source>Ipv1_Cali_B</source>
            <translation>PV1电流偏移</translation>
        </message>
        <message>
            <source>(-2.0-2.0)</source>
            <translation>(-2.0-2.0)</translation>
        </message>
        <message>
            <source>Ipv2_Cali_A</source>
            <translation>PV2电流增益</translation>
        </message>
        <message>
            <source>Ipv2_Cali_B</source>
            <translation>PV2电流偏移</translation>
        </message>
        <message>
            <source>Vload_Cali_A</source>
            <translation>负载电压增益</translation>
        </message>
        <message>
            <source>Vload_Cali_B</source>
            <translation>负载电压偏移</translation>
        </message>
        <message>
            <source>Iload_Cali_A</source>
            <translation>负载电流增益</translation>
        </message>
        <message>
            <source>Iload_Cali_B</source>
            <translation>负载电流偏移</translation>
        </message>
        <message>
            <source>Calibrated Param2</source>
            <translation>校准参数2</translation>
        </message>
        <message>
            <source>Iinv_RMS_Cali_A</source>
            <translation>逆变电流有效值增益</translation>
        </message>
        <message>
            <source>Iinv_RMS_Cali_B</source>
            <translation>逆变电流有效值偏移</translation>
        </message>
        <message>
            <source>Vgrid_RMS_Cali_A</source>
            <translation>电网电压有效值增益</translation>
        </message>
        <message>
            <source>Vgrid_RMS_Cali_B</source>
            <translation>电网电压有效值偏移</translation>
        </message>
        <message>
            <source>Iinv_Cali_B</source>
            <translation>逆变电流偏移</translation>
        </message>
        <message>
            <source>Iinv_Cali_A</source>
            <translation>逆变电流增益</translation>
        </message>
        <message>
            <source>Vinv_Cali_B</source>
            <translation>逆变电压偏移</translation>
        </message>
        <message>
            <source>Vinv_Cali_A</source>
            <translation>逆变电压增益</translation>
        </message>
        <message>
            <source>Vgrid_Cali_A</source>
            <translation>电网电压增益</translation>
        </message>
        <message>
            <source>Igrid_Cali_B</source>
            <translation>电网电流偏移</translation>
        </message>
        <message>
            <source>Igrid_Cali_A</source>
            <translation>电网电流增益</translation>
        </message>
        <message>
            <source>Vgrid_Cali_B</source>
            <translation>电网电压偏移</translation>
        </message>
        <message>
            <source>Calibrated Param3</source>
            <translation>校准参数3</translation>
        </message>
        <message>
            <source>Ileak_Cali_A</source>
            <translation>漏电流增益</translation>
        </message>
        <message>
            <source>Ileak_Cali_B</source>
            <translation>漏电流偏移</translation>
        </message>
        <message>
            <source>(-300-300)</source>
            <translation>(-300-300)</translation>
        </message>
        <message>
            <source>Viso_Cali_A</source>
            <translation>绝缘检测电压增益</translation>
        </message>
        <message>
            <source>Viso_Cali_B</source>
            <translation>绝缘检测电压偏移</translation>
        </message>
        <message>
            <source>Vbus_Cali_A</source>
            <translation>母线电压增益</translation>
        </message>
        <message>
            <source>Vbus_Cali_B</source>
            <translation>母线电压偏移</translation>
        </message>
        <message>
            <source>Tamb_Cali_A</source>
            <translation>环境温度增益</translation>
        </message>
        <message>
            <source>Tamb_Cali_B</source>
            <translation>环境温度偏移</translation>
        </message>
        <message>
            <source>(-5.0-5.0)</source>
            <translation>(-5.0-5.0)</translation>
        </message>
        <message>
            <source>Idc_comp_Cali_A</source>
            <translation>逆变电流直流分量增益</translation>
        </message>
        <message>
            <source>Idc_comp_Cali_B</source>
            <translation>逆变电流直流分量偏移</translation>
        </message>
        <message>
            <source>Vbatt_Cali_A</source>
            <translation>电池电压增益</translation>
        </message>
        <message>
            <source>Vbatt_Cali_B</source>
            <translation>电池电压偏移</translation>
        </message>
        <message>
            <source>(-3.0-3.0)</source>
            <translation>(-3.0-3.0)</translation>
        </message>
        <message>
            <source>Ibatt_Cali_A</source>
            <translation>电池电流增益</translation>
        </message>
        <message>
            <source>Ibatt_Cali_B</source>
            <translation>电池电流偏移</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>The set value is out of the given range,please input the right data!</source>
            <translation>设定值超出给定范围，请输入正确的数据！</translation>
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
        <message>
            <source>RateInfo</source>
            <translation>额定信息</translation>
        </message>
        <message>
            <source>OnGridParam</source>
            <translation>并网参数</translation>
        </message>
        <message>
            <source>ControlParam</source>
            <translation>控制参数</translation>
        </message>
        <message>
            <source>CalibrateParam</source>
            <translation>校准参数</translation>
        </message>
        <message>
            <source>FaultParam</source>
            <translation>故障参数</translation>
        </message>
        <message>
            <source>BMSParam</source>
            <translation>BMS参数</translation>
        </message>
        <message>
            <source>WTParam</source>
            <translation>WT参数</translation>
        </message>
        <message>
            <source>%1</source>
            <translation>%1</translation>
        </message>
    </context>
    <context>
        <name>ControlParamDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Inv Control Param1</source>
            <translation>逆变控制参数1</translation>
        </message>
        <message>
            <source>Current Value</source>
            <translation>当前值</translation>
        </message>
        <message>
            <source>Preset Value</source>
            <translation>预设值</translation>
        </message>
        <message>
            <source>Power derate</source>
            <translation>功率降额</translation>
        </message>
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>(0-110)(%)</source>
            <translation>(0-110)(%)</translation>
        </message>
        <message>
            <source>PF</source>
            <translation>功率因数</translation>
        </message>
        <message>
            <source>(100-110)</source>
            <translation>(100-110)</translation>
        </message>
        <message>
            <source>Q_Percentage</source>
            <translation>无功百分比</translation>
        </message>
        <message>
            <source>Kp_AVR_INV</source>
            <translation>Kp_AVR_INV</translation>
        </message>
        <message>
            <source>(1-32767)</source>
            <translation>(1-32767)</translation>
        </message>
        <message>
            <source>Ki_AVR_INV</source>
            <translation>Ki_AVR_INV</translation>
        </message>
        <message>
            <source>(0-32767)</source>
            <translation>(0-32767)</translation>
        </message>
        <message>
            <source>Kp_ACR_INV</source>
            <translation>Kp_ACR_INV</translation>
        </message>
        <message>
            <source>Ki_ACR_INV</source>
            <translation>Ki_ACR_INV</translation>
        </message>
        <message>
            <source>Step_time_MPPT(ms)</source>
            <translation>MPPT步进时间(ms)</translation>
        </message>
        <message>
            <source>(100-1000)(ms)</source>
            <translation>(100-1000)(ms)</translation>
        </message>
        <message>
            <source>Step_length_MPPT(V)</source>
            <translation>MPPT步进电压(V)</translation>
        </message>
        <message>
            <source>(1-5)(V)</source>
            <translation>(1-5)(V)</translation>
        </message>
        <message>
            <source>Inv Control Param2</source>
            <translation>逆变控制参数2</translation>
        </message>
        <message>
            <source>Kp_AVR_Boost</source>
            <translation>Kp_AVR_Boost</translation>
        </message>
        <message>
            <source>Ki_AVR_Boost</source>
            <translation>Ki_AVR_Boost</translation>
        </message>
        <message>
            <source>Kp_ACR_Boost</source>
            <translation>Kp_ACR_Boost</translation>
        </message>
        <message>
            <source>Ki_ACR_Boost</source>
            <translation>Ki_ACR_Boost</translation>
        </message>
        <message>
            <source>Kp_AVR_RMS_INV</source>
            <translation>Kp_AVR_RMS_INV</translation>
        </message>
        <message>
            <source>Ki_AVR_RMS_INV</source>
            <translation>Ki_AVR_RMS_INV</translation>
        </message>
        <message>
            <source>Kp_AVR_Ins_INV</source>
            <translation>Kp_AVR_Ins_INV</translation>
        </message>
        <message>
            <source>Ki_AVR_Ins_INV</source>
            <translation>Ki_AVR_Ins_INV</translation>
        </message>
        <message>
            <source>Kp_ACR_Ins_INV</source>
            <translation>Kp_ACR_Ins_INV</translation>
        </message>
        <message>
            <source>Ki_ACR_Ins_INV</source>
            <translation>Ki_ACR_Ins_INV</translation>
        </message>
        <message>
            <source>Batt Param</source>
            <translation>电池参数</translation>
        </message>
        <message>
            <source>Type</source>
            <translation>电池类型</translation>
        </message>
        <message>
            <source>(0-1)</source>
            <translation>(0-1)</translation>
        </message>
        <message>
            <source>Number</source>
            <translation>电池节数</translation>
        </message>
        <message>
            <source>(1-1000)(cell)</source>
            <translation>(1-1000)(节)</translation>
        </message>
        <message>
            <source>V_CV(V)</source>
            <translation>均充电压(V)</translation>
        </message>
        <message>
            <source>(50-60)(V)</source>
            <translation>(50-60)(V)</translation>
        </message>
        <message>
            <source>V_FV(V)</source>
            <translation>浮充电压(V)</translation>
        </message>
        <message>
            <source>(50-60(V))</source>
            <translation>(50-60(V))</translation>
        </message>
        <message>
            <source>Coef_Temp</source>
            <translation>温度补偿系数</translation>
        </message>
        <message>
            <source>(0-65535)</source>
            <translation>(0-65535)</translation>
        </message>
        <message>
            <source>I_CC(A)</source>
            <translation>最大充电电流(A)</translation>
        </message>
        <message>
            <source>(5-25)(A)</source>
            <translation>(5-25)(A)</translation>
        </message>
        <message>
            <source>V_EOD_OffGrid(V)</source>
            <translation>离网放电终止电压(V)</translation>
        </message>
        <message>
            <source>(40-60)(V)</source>
            <translation>(40-60)(V)</translation>
        </message>
        <message>
            <source>V_DOD_OffGrid(V)</source>
            <translation>离网放电深度电压(V)</translation>
        </message>
        <message>
            <source>V_EOD_OnGrid(V)</source>
            <translation>并网放电终止电压(V)</translation>
        </message>
        <message>
            <source>V_DOD_OnGrid(V)</source>
            <translation>并网放电深度电压(V)</translation>
        </message>
        <message>
            <source>I_Charge_AC(A)</source>
            <translation>市电最大充电电流(A)</translation>
        </message>
        <message>
            <source>(1-20)(A)</source>
            <translation>(1-20)(A)</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>The set value is out of the given range,please input the right data!</source>
            <translation>设定值超出给定范围，请输入正确的数据！</translation>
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
        <message>
            <source>CSV files(*.csv)</source>
            <translation>CSV文件(*.csv)</translation>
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
        <name>EmailSet</name>
        <message>
            <source>Email Settings</source>
            <translation>邮件设置</translation>
        </message>
        <message>
            <source>  Email Settings</source>
            <translation>邮件设置</translation>
        </message>
        <message>
            <source>Yes</source>
            <translation>是</translation>
        </message>
        <message>
            <source>No</source>
            <translation>否</translation>
        </message>
        <message>
            <source>Sender Test Email</source>
            <translation>发送测试邮件</translation>
        </message>
        <message>
            <source>Recipient Email Address</source>
            <translation>接收者</translation>
        </message>
        <message>
            <source>Account Settings</source>
            <translation>用户设置</translation>
        </message>
        <message>
            <source>  Release Report</source>
            <translation>发电量报表</translation>
        </message>
        <message>
            <source>HH:mm</source>
            <translation>HH:mm</translation>
        </message>
        <message>
            <source>dd HH:mm</source>
            <translation>dd HH:mm</translation>
        </message>
        <message>
            <source>MM-dd HH:mm</source>
            <translation>MM-dd HH:mm</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Email Server</source>
            <translation>邮箱服务器</translation>
        </message>
        <message>
            <source>Email Port</source>
            <translation>邮箱端口</translation>
        </message>
        <message>
            <source>Email Address Sender</source>
            <translation>邮件发送者地址</translation>
        </message>
        <message>
            <source>Server Requires Password Authentication</source>
            <translation>服务器需要密码认证</translation>
        </message>
        <message>
            <source>Email Account</source>
            <translation>用户名</translation>
        </message>
        <message>
            <source>Email Password</source>
            <translation>密码</translation>
        </message>
        <message>
            <source>Email Transmission is Encryted Using SSL</source>
            <translation>邮件采用SSL加密发送</translation>
        </message>
        <message>
            <source>Accout %1</source>
            <translation>用户%1</translation>
        </message>
        <message>
            <source>Release Report</source>
            <translation>发电量报表</translation>
        </message>
        <message>
            <source>Daily Report Time</source>
            <translation>发送日报表时间</translation>
        </message>
        <message>
            <source>Monly Report Time</source>
            <translation>发送月报表时间</translation>
        </message>
        <message>
            <source>Yearly Report Time</source>
            <translation>发送年报表时间</translation>
        </message>
        <message>
            <source>Email</source>
            <translation>邮件</translation>
        </message>
        <message>
            <source>Send email successfully!</source>
            <translation>发送邮件成功！</translation>
        </message>
        <message>
            <source>Send email failed,network error or configure error!</source>
            <translation>发送邮件失败，网络故障或配置错误！</translation>
        </message>
        <message>
            <source>TestEmail</source>
            <translation>测试邮件</translation>
        </message>
        <message>
            <source>Time:</source>
            <translation>时间：</translation>
        </message>
        <message>
            <source>Event:</source>
            <translation>事件：</translation>
        </message>
        <message>
            <source>Test email</source>
            <translation>测试邮件</translation>
        </message>
        <message>
            <source>&lt;font color=red&gt;(The email format is incorrect!)&lt;/font&gt;</source>
            <translation>&lt;font color=red&gt;（邮箱地址格式错误！）&lt;/font&gt;</translation>
        </message>
        <message>
            <source>&lt;font style=&apos;color:red&apos;&gt;(The form of email user is error!)&lt;/font&gt;</source>
            <translation>&lt;font style=&apos;color:red&apos;&gt;（发送者地址格式错误！）&lt;/font&gt;</translation>
        </message>
        <message>
            <source>&lt;font color=red&gt;(The content can&apos;t be empty!)&lt;/font&gt;</source>
            <translation>&lt;font color=red&gt;（内容不能为空！）&lt;/font&gt;</translation>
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
        <name>FaultParamDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Vgrid_RM</source>
            <translation>电网电压</translation>
        </message>
        <message>
            <source>Current</source>
            <translation>当前值</translation>
        </message>
        <message>
            <source>Preset</source>
            <translation>预设值</translation>
        </message>
        <message>
            <source>1st OV ID</source>
            <translation>一级过压ID</translation>
        </message>
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>1st OV Threshold</source>
            <translation>一级过压阈值</translation>
        </message>
        <message>
            <source>1st OV delay time</source>
            <translation>一级过压延时</translation>
        </message>
        <message>
            <source>1st OV enable bit</source>
            <translation>一级过压使能位</translation>
        </message>
        <message>
            <source>2nd OV ID</source>
            <translation>二级过压ID</translation>
        </message>
        <message>
            <source>2nd OV Threshold</source>
            <translation>二级过压阈值</translation>
        </message>
        <message>
            <source>2nd OV delay time</source>
            <translation>二级过压延时</translation>
        </message>
        <message>
            <source>2nd OV enable bit</source>
            <translation>二级过压使能位</translation>
        </message>
        <message>
            <source>1st UV ID</source>
            <translation>一级欠压ID</translation>
        </message>
        <message>
            <source>1st UV Threshold</source>
            <translation>一级欠压阈值</translation>
        </message>
        <message>
            <source>1st UV delay time</source>
            <translation>一级欠压延时</translation>
        </message>
        <message>
            <source>1st UV enable bit</source>
            <translation>一级欠压使能位</translation>
        </message>
        <message>
            <source>2nd UV ID</source>
            <translation>二级欠压ID</translation>
        </message>
        <message>
            <source>2nd UV Threshold</source>
            <translation>二级欠压阈值</translation>
        </message>
        <message>
            <source>2nd UV delay time</source>
            <translation>二级欠压延时</translation>
        </message>
        <message>
            <source>2nd UV enable bit</source>
            <translation>二级欠压使能位</translation>
        </message>
        <message>
            <source>Idc_comp</source>
            <translation>直流分量</translation>
        </message>
        <message>
            <source>Current Value</source>
            <translation>当前值</translation>
        </message>
        <message>
            <source>Preset Value</source>
            <translation>预设值</translation>
        </message>
        <message>
            <source>Idc_Comp Protection ID</source>
            <translation>直流分量保护ID</translation>
        </message>
        <message>
            <source>Idc_Comp Protection_Threshold</source>
            <translation>直流分量保护阈值</translation>
        </message>
        <message>
            <source>Idc_Comp Protection_Time</source>
            <translation>直流分量保护时间</translation>
        </message>
        <message>
            <source>Idc_Comp Protection Enable Bit</source>
            <translation>直流分量保护使能位</translation>
        </message>
        <message>
            <source>Fgrid</source>
            <translation>电网频率</translation>
        </message>
        <message>
            <source>1st OF ID</source>
            <translation>一级过频ID</translation>
        </message>
        <message>
            <source>1st OF Threshold</source>
            <translation>一级过频阈值</translation>
        </message>
        <message>
            <source>1st OF delay time</source>
            <translation>一级过频延时</translation>
        </message>
        <message>
            <source>1st OF enable bit</source>
            <translation>一级过频使能位</translation>
        </message>
        <message>
            <source>2nd OF ID</source>
            <translation>二级过频ID</translation>
        </message>
        <message>
            <source>2nd OF Threshold</source>
            <translation>二级过频阈值</translation>
        </message>
        <message>
            <source>2nd OF delay time</source>
            <translation>二级过频延时</translation>
        </message>
        <message>
            <source>2nd OF enable bit</source>
            <translation>二级过频使能位</translation>
        </message>
        <message>
            <source>1st UF ID</source>
            <translation>一级欠频ID</translation>
        </message>
        <message>
            <source>1st UF Threshold</source>
            <translation>一级欠频阈值</translation>
        </message>
        <message>
            <source>1st UF delay time</source>
            <translation>一级欠频延时</translation>
        </message>
        <message>
            <source>1st UF enable bit</source>
            <translation>一级欠频使能位</translation>
        </message>
        <message>
            <source>2nd UF ID</source>
            <translation>二级欠频ID</translation>
        </message>
        <message>
            <source>2nd UF Threshold</source>
            <translation>二级欠频阈值</translation>
        </message>
        <message>
            <source>2nd UF delay time</source>
            <translation>二级欠频延时</translation>
        </message>
        <message>
            <source>2nd UF enable bit</source>
            <translation>二级欠频使能位</translation>
        </message>
        <message>
            <source>Ileak</source>
            <translation>漏电流</translation>
        </message>
        <message>
            <source>30mA Protection_ID</source>
            <translation>30mA保护ID</translation>
        </message>
        <message>
            <source>30mA Protection_Threshold</source>
            <translation>30mA保护阈值</translation>
        </message>
        <message>
            <source>30mA Protection_Time</source>
            <translation>30mA保护时间</translation>
        </message>
        <message>
            <source>30mA Protection_Enable_bit</source>
            <translation>30mA保护使能位</translation>
        </message>
        <message>
            <source>60mA Protection_ID</source>
            <translation>60mA保护ID</translation>
        </message>
        <message>
            <source>60mA Protection_Threshold</source>
            <translation>60mA保护阈值</translation>
        </message>
        <message>
            <source>60mA Protection_Time</source>
            <translation>60mA保护时间</translation>
        </message>
        <message>
            <source>60mA Protection_Enable_bit</source>
            <translation>60mA保护使能位</translation>
        </message>
        <message>
            <source>150mA Protection_ID</source>
            <translation>150mA保护ID</translation>
        </message>
        <message>
            <source>150mA Protection_Threshold</source>
            <translation>150mA保护阈值</translation>
        </message>
        <message>
            <source>150mA Protection_Time</source>
            <translation>150mA保护时间</translation>
        </message>
        <message>
            <source>150mA Protection_Enable_bit</source>
            <translation>150mA保护使能位</translation>
        </message>
        <message>
            <source>300mA Protection_ID</source>
            <translation>300mA保护ID</translation>
        </message>
        <message>
            <source>300mA Protection_Threshold</source>
            <translation>300mA保护阈值</translation>
        </message>
        <message>
            <source>300mA Protection_Time</source>
            <translation>300mA保护时间</translation>
        </message>
        <message>
            <source>300mA Protection_Enable_bit</source>
            <translation>300mA保护使能位</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>The set value is out of the given range,please input the right data!</source>
            <translation>设定值超出给定范围，请输入正确的数据！</translation>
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
        <message>
            <source>No factory password is set.

Set one with the password tool, as the user who runs this program:
%1
(five lower-case letters)</source>
            <translation>尚未设置出厂密码。

请以运行本程序的用户身份，用密码工具设置：
%1
（五个小写字母）</translation>
        </message>
        <message>
            <source>No maintenance password is set.

Set one with the password tool, as the user who runs this program:
%1
(six digits)</source>
            <translation>尚未设置维护密码。

请以运行本程序的用户身份，用密码工具设置：
%1
（六位数字）</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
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
        <message>
            <source>English</source>
            <comment>the language of the page&apos;s texts, named in it</comment>
            <translation>中文</translation>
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
        <name>MyApplication</name>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>The application is running!</source>
            <translation>程序已在运行！</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
    </context>
    <context>
        <name>OnGridParamDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Ongrid parameter</source>
            <translation>并网参数</translation>
        </message>
        <message>
            <source>Current Value</source>
            <translation>当前值</translation>
        </message>
        <message>
            <source>Preset Value</source>
            <translation>预设值</translation>
        </message>
        <message>
            <source>AC type</source>
            <translation>交流类型</translation>
        </message>
        <message>
            <source>Mains</source>
            <translation>市电</translation>
        </message>
        <message>
            <source>Oil Machine</source>
            <translation>油机</translation>
        </message>
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>Max Ongrid Curr</source>
            <translation>最大并网电流</translation>
        </message>
        <message>
            <source>[10-25]</source>
            <translation>[10-25]</translation>
        </message>
        <message>
            <source>Ongrid Volt_H</source>
            <translation>并网电压上限</translation>
        </message>
        <message>
            <source>[220-300]</source>
            <translation>[220-300]</translation>
        </message>
        <message>
            <source>Ongrid Volt_L</source>
            <translation>并网电压下限</translation>
        </message>
        <message>
            <source>[160-230]</source>
            <translation>[160-230]</translation>
        </message>
        <message>
            <source>Ongrid Freq_H</source>
            <translation>并网频率上限</translation>
        </message>
        <message>
            <source>[50.2-65.0]</source>
            <translation>[50.2-65.0]</translation>
        </message>
        <message>
            <source>Ongrid Freq_L</source>
            <translation>并网频率下限</translation>
        </message>
        <message>
            <source>[45.0-59.5]</source>
            <translation>[45.0-59.5]</translation>
        </message>
        <message>
            <source>Grid Country Code</source>
            <translation>电网国家代码</translation>
        </message>
        <message>
            <source>China</source>
            <translation>中国</translation>
        </message>
        <message>
            <source>Europe</source>
            <translation>欧洲</translation>
        </message>
        <message>
            <source>Model set</source>
            <translation>模式设置</translation>
        </message>
        <message>
            <source>Current model and priority</source>
            <translation>当前模式与优先级</translation>
        </message>
        <message>
            <source>Current Model</source>
            <translation>当前模式</translation>
        </message>
        <message>
            <source>Current Priority</source>
            <translation>当前优先级</translation>
        </message>
        <message>
            <source>On Grid or OFF</source>
            <translation>并网/防逆流</translation>
        </message>
        <message>
            <source>Ongrid</source>
            <translation>并网</translation>
        </message>
        <message>
            <source>BackFlow</source>
            <translation>防逆流</translation>
        </message>
        <message>
            <source>Power priority</source>
            <translation>供电优先</translation>
        </message>
        <message>
            <source>Storage priority</source>
            <translation>储能优先</translation>
        </message>
        <message>
            <source>AC charging off</source>
            <translation>关闭市电充电</translation>
        </message>
        <message>
            <source>Convenient Set</source>
            <translation>快捷设置</translation>
        </message>
        <message>
            <source>All Time</source>
            <translation>全时段</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>The set value is out of the given range,please input the right data!</source>
            <translation>设定值超出给定范围，请输入正确的数据！</translation>
        </message>
        <message>
            <source>Please stop the inveter first,then do this operation!</source>
            <translation>请先停止逆变器，再进行此操作！</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>确定</translation>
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
            <source>"%1" in the settings folder is a link</source>
            <translation>配置文件夹中的“%1”是链接</translation>
        </message>
        <message>
            <source>"%1" in the settings folder is a file where the entry "%2" needs a folder</source>
            <translation>配置文件夹中的“%1”是文件，而条目“%2”需要此处为文件夹</translation>
        </message>
        <message>
            <source>"%1" in the settings folder is a folder</source>
            <translation>配置文件夹中的“%1”是文件夹</translation>
        </message>
        <message>
            <source>"%1" in the settings folder is not a plain file</source>
            <translation>配置文件夹中的“%1”不是普通文件</translation>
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
        <name>PrintProgress</name>
        <message>
            <source>Print</source>
            <translation>打印</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>Preparing the pages…</source>
            <translation>正在准备页面…</translation>
        </message>
        <message>
            <source>Printing page %1 of %2</source>
            <translation>正在打印第 %1 页，共 %2 页</translation>
        </message>
        <message>
            <source>Printing to %1 failed.</source>
            <translation>打印到 %1 失败。</translation>
        </message>
        <message>
            <source>No file name was given.</source>
            <translation>未指定文件名。</translation>
        </message>
        <message>
            <source>The table ends at page %1, before the range chosen.</source>
            <translation>表格只有 %1 页，所选范围内没有页面。</translation>
        </message>
        <message>
            <source>The print could not begin.</source>
            <translation>无法开始打印。</translation>
        </message>
        <message>
            <source>The printer did not finish the job.</source>
            <translation>打印机未完成打印任务。</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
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
        <message>
            <source>Resume Configuration</source>
            <translation>恢复默认配置</translation>
        </message>
        <message>
            <source>Save AS</source>
            <translation>另存为</translation>
        </message>
        <message>
            <source>Configuration file(*.zip)</source>
            <translation>配置文件(*.zip)</translation>
        </message>
        <message>
            <source>Import file</source>
            <translation>导入文件</translation>
        </message>
        <message>
            <source>Configuration File(*.zip)</source>
            <translation>配置文件(*.zip)</translation>
        </message>
    </context>
    <context>
        <name>QObject</name>
        <message>
            <source>d:</source>
            <translation>d:</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Day Report</source>
            <translation>日报表</translation>
        </message>
        <message>
            <source>Month Report</source>
            <translation>月报表</translation>
        </message>
        <message>
            <source>Year Report</source>
            <translation>年报表</translation>
        </message>
    </context>
    <context>
        <name>RateInfoDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>Rate Parameter</source>
            <translation>额定参数</translation>
        </message>
        <message>
            <source>Current Value</source>
            <translation>当前值</translation>
        </message>
        <message>
            <source>Preset Value</source>
            <translation>预设值</translation>
        </message>
        <message>
            <source>Vinv(V)</source>
            <translation>逆变电压(V)</translation>
        </message>
        <message>
            <source>(208-240)(V)</source>
            <translation>(208-240)(V)</translation>
        </message>
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>Iinv(A)</source>
            <translation>逆变电流(A)</translation>
        </message>
        <message>
            <source>(10-25)(A)</source>
            <translation>(10-25)(A)</translation>
        </message>
        <message>
            <source>Finv(Hz)</source>
            <translation>逆变频率(Hz)</translation>
        </message>
        <message>
            <source>(50-60)(Hz)</source>
            <translation>(50-60)(Hz)</translation>
        </message>
        <message>
            <source>P(W)</source>
            <translation>功率(W)</translation>
        </message>
        <message>
            <source>(1000-10000)(W)</source>
            <translation>(1000-10000)(W)</translation>
        </message>
        <message>
            <source>Vbatt(V)</source>
            <translation>电池电压(V)</translation>
        </message>
        <message>
            <source>(40-60)(V)</source>
            <translation>(40-60)(V)</translation>
        </message>
        <message>
            <source>Serial number</source>
            <translation>序列号</translation>
        </message>
        <message>
            <source>[0-99]</source>
            <translation>[0-99]</translation>
        </message>
        <message>
            <source>[0-999]</source>
            <translation>[0-999]</translation>
        </message>
        <message>
            <source>[15-99]</source>
            <translation>[15-99]</translation>
        </message>
        <message>
            <source>[0-1231]</source>
            <translation>[0-1231]</translation>
        </message>
        <message>
            <source>[0-9999]</source>
            <translation>[0-9999]</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>The set value is out of the given range,please input the right data!</source>
            <translation>设定值超出给定范围，请输入正确的数据！</translation>
        </message>
        <message>
            <source>The serial number is not complete,please complete it!</source>
            <translation>序列号不完整，请补充完整！</translation>
        </message>
        <message>
            <source>The serial number1 is out of the given range,please input the right data!</source>
            <translation>序列号第1段超出给定范围，请输入正确的数据！</translation>
        </message>
        <message>
            <source>The serial number2 is out of the given range,please input the right data!</source>
            <translation>序列号第2段超出给定范围，请输入正确的数据！</translation>
        </message>
        <message>
            <source>The serial number3 is out of the given range,please input the right data!</source>
            <translation>序列号第3段超出给定范围，请输入正确的数据！</translation>
        </message>
        <message>
            <source>The serial number4 is out of the given range,please input the right data!</source>
            <translation>序列号第4段超出给定范围，请输入正确的数据！</translation>
        </message>
        <message>
            <source>The serial number5 is out of the given range,please input the right data!</source>
            <translation>序列号第5段超出给定范围，请输入正确的数据！</translation>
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
            <source>&lt;font color=red&gt;(SMS and Data communication port can't be same!)&lt;/font&gt;</source>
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
        <name>Smtp</name>
        <message>
            <source>time</source>
            <translation>时间</translation>
        </message>
        <message>
            <source>power</source>
            <translation>功率</translation>
        </message>
        <message>
            <source>date</source>
            <translation>日期</translation>
        </message>
        <message>
            <source>gen</source>
            <translation>发电量</translation>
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
        <name>WTDialog</name>
        <message>
            <source>Dialog</source>
            <translation>对话框</translation>
        </message>
        <message>
            <source>T1(0-65535)</source>
            <translation>T1(0-65535)</translation>
        </message>
        <message>
            <source>Set</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>T2(0-65535)</source>
            <translation>T2(0-65535)</translation>
        </message>
        <message>
            <source>T3(0-65535)</source>
            <translation>T3(0-65535)</translation>
        </message>
        <message>
            <source>T4(0-65535)</source>
            <translation>T4(0-65535)</translation>
        </message>
        <message>
            <source>T5(0-65535)</source>
            <translation>T5(0-65535)</translation>
        </message>
        <message>
            <source>T6(0-65535)</source>
            <translation>T6(0-65535)</translation>
        </message>
        <message>
            <source>T7(0-65535)</source>
            <translation>T7(0-65535)</translation>
        </message>
        <message>
            <source>T8(0-65535)</source>
            <translation>T8(0-65535)</translation>
        </message>
        <message>
            <source>T9(0-65535)</source>
            <translation>T9(0-65535)</translation>
        </message>
        <message>
            <source>T10(0-65535)</source>
            <translation>T10(0-65535)</translation>
        </message>
        <message>
            <source>T11(0-65535)</source>
            <translation>T11(0-65535)</translation>
        </message>
        <message>
            <source>T12(0-65535)</source>
            <translation>T12(0-65535)</translation>
        </message>
        <message>
            <source>T13(0-65535)</source>
            <translation>T13(0-65535)</translation>
        </message>
        <message>
            <source>T14(0-65535)</source>
            <translation>T14(0-65535)</translation>
        </message>
        <message>
            <source>T15(0-65535)</source>
            <translation>T15(0-65535)</translation>
        </message>
        <message>
            <source>T16(0-65535)</source>
            <translation>T16(0-65535)</translation>
        </message>
        <message>
            <source>T17(0-65535)</source>
            <translation>T17(0-65535)</translation>
        </message>
        <message>
            <source>T18(0-65535)</source>
            <translation>T18(0-65535)</translation>
        </message>
        <message>
            <source>T19(0-65535)</source>
            <translation>T19(0-65535)</translation>
        </message>
        <message>
            <source>T20(0-65535)</source>
            <translation>T20(0-65535)</translation>
        </message>
        <message>
            <source>T</source>
            <translation>T</translation>
        </message>
        <message>
            <source>W1(0-65535)</source>
            <translation>W1(0-65535)</translation>
        </message>
        <message>
            <source>W2(0-65535)</source>
            <translation>W2(0-65535)</translation>
        </message>
        <message>
            <source>W3(0-65535)</source>
            <translation>W3(0-65535)</translation>
        </message>
        <message>
            <source>W4(0-65535)</source>
            <translation>W4(0-65535)</translation>
        </message>
        <message>
            <source>W5(0-65535)</source>
            <translation>W5(0-65535)</translation>
        </message>
        <message>
            <source>W6(0-65535)</source>
            <translation>W6(0-65535)</translation>
        </message>
        <message>
            <source>W7(0-65535)</source>
            <translation>W7(0-65535)</translation>
        </message>
        <message>
            <source>W8(0-65535)</source>
            <translation>W8(0-65535)</translation>
        </message>
        <message>
            <source>W9(0-65535)</source>
            <translation>W9(0-65535)</translation>
        </message>
        <message>
            <source>W10(0-65535)</source>
            <translation>W10(0-65535)</translation>
        </message>
        <message>
            <source>W11(0-65535)</source>
            <translation>W11(0-65535)</translation>
        </message>
        <message>
            <source>W12(0-65535)</source>
            <translation>W12(0-65535)</translation>
        </message>
        <message>
            <source>W13(0-65535)</source>
            <translation>W13(0-65535)</translation>
        </message>
        <message>
            <source>W14(0-65535)</source>
            <translation>W14(0-65535)</translation>
        </message>
        <message>
            <source>W15(0-65535)</source>
            <translation>W15(0-65535)</translation>
        </message>
        <message>
            <source>W16(0-65535)</source>
            <translation>W16(0-65535)</translation>
        </message>
        <message>
            <source>W17(0-65535)</source>
            <translation>W17(0-65535)</translation>
        </message>
        <message>
            <source>W18(0-65535)</source>
            <translation>W18(0-65535)</translation>
        </message>
        <message>
            <source>W19(0-65535)</source>
            <translation>W19(0-65535)</translation>
        </message>
        <message>
            <source>W20(0-65535)</source>
            <translation>W20(0-65535)</translation>
        </message>
        <message>
            <source>W</source>
            <translation>W</translation>
        </message>
        <message>
            <source>Lead acid battery management enable</source>
            <translation>铅酸电池管理使能</translation>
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
            <source>WT Items(0-20)</source>
            <translation>WT项数(0-20)</translation>
        </message>
        <message>
            <source>SOC(0-100)(%)</source>
            <translation>SOC(0-100)(%)</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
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
        <name>thread::Email</name>
        <message>
            <source>Time:</source>
            <translation>时间：</translation>
        </message>
        <message>
            <source>Log Event:</source>
            <translation>记录事件：</translation>
        </message>
    </context>
    <context>
        <name>thread::SMSThread</name>
        <message>
            <source>SMS test message</source>
            <translation>短信测试信息</translation>
        </message>
    </context>
</TS>
