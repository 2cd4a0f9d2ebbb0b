#!/usr/bin/python3
"""Writes the two big, regular forms of the factory window: controlparamdialog.ui (30 rows on three
tabs) and ongridparamdialog.ui (seven rows, and a schedule of 24 hours). Run it from anywhere after
changing a row here; the .ui files it writes are checked in beside it and are what the build uses.

    factory/make-factory-forms.py
"""

import sys

from uiparts import CENTRED, NO_MARGINS, READ_ONLY, RED, fixed_width, minimum_width, rect, tab_title, text, write_beside


def widget(cls, name, *props, indent=0):
    return " " * indent + f'<widget class="{cls}" name="{name}">{"".join(props)}</widget>'


def item(inner, indent):
    return " " * indent + f"<item>{inner}</item>"


def spacer(name, width, fixed):
    policy = '<property name="sizeType"><enum>QSizePolicy::Fixed</enum></property>' if fixed else ""
    return (f'<spacer name="{name}"><property name="orientation"><enum>Qt::Horizontal</enum></property>'
            f'{policy}<property name="sizeHint"><size><width>{width}</width><height>20</height></size>'
            f'</property></spacer>')


def combo(name, items, *props, indent=0):
    lines = [" " * indent + f'<widget class="QComboBox" name="{name}">{"".join(props)}']
    lines += [" " * (indent + 1) + f'<item>{text(i)}</item>' for i in items]
    lines.append(" " * indent + "</widget>")
    return "\n".join(lines)


def form(cls, body):
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<ui version="4.0">',
        f' <class>{cls}</class>',
        f' <widget class="QDialog" name="{cls}">',
        "  " + rect(0, 0, 640, 496),
        "  " + text("Dialog", "windowTitle"),
        body,
        " </widget>",
        " <resources/>",
        " <connections/>",
        "</ui>",
        "",
    ])


# ---------------------------------------------------------------------------------------------------
# The control parameter page: (name label, text, register, tip label, tip, button, preset, current).
# The register is not in the form; it stays here so a reader sees what each row writes.

CONTROL_TABS = [
    # tab, title, header names, layout widget, spacer width (None: expanding), tip width, label width
    ("tab", "Inv Control Param1", ("curr_label", "pre_label"), "layoutWidget", 40, 94, 132, [
        ("derate_label", "Power derate", 84, "tip_label00", "(0-110)(%)", "derateBtn", "pre_lineEdit00", "curr_lineEdit00"),
        ("powerfactor_label", "PF", 85, "tip_label01", "(100-110)", "powerFactorBtn", "pre_lineEdit01", "curr_lineEdit01"),
        ("reactiveI_label", "Q_Percentage", 86, "tip_label02", "(100-110)", "reactiveIBtn", "pre_lineEdit02", "curr_lineEdit02"),
        ("invVoltKp_label", "Kp_AVR_INV", 89, "tip_label05", "(1-32767)", "invVoltKpBtn", "pre_lineEdit05", "curr_lineEdit05"),
        ("invVoltKi_label", "Ki_AVR_INV", 90, "tip_label06", "(0-32767)", "invVoltKiBtn", "pre_lineEdit06", "curr_lineEdit06"),
        ("invCurrentKp_label", "Kp_ACR_INV", 91, "tip_label07", "(1-32767)", "invCurrKpBtn", "pre_lineEdit07", "curr_lineEdit07"),
        ("invCurrentKi_label", "Ki_ACR_INV", 92, "tip_label08", "(0-32767)", "invCurrentKiBtn", "pre_lineEdit08", "curr_lineEdit08"),
        ("mpptRate_label", "Step_time_MPPT(ms)", 93, "tip_label09", "(100-1000)(ms)", "MppRateBtn", "pre_lineEdit09", "curr_lineEdit09"),
        ("mpptStep_label", "Step_length_MPPT(V)", 94, "tip_label011", "(1-5)(V)", "MPPTStepBtn", "pre_lineEdit010", "curr_lineEdit010"),
    ]),
    ("tab_2", "Inv Control Param2", ("curr_label_2", "pre_label_2"), "layoutWidget1", 30, 60, 110, [
        ("boostVoltKp_label", "Kp_AVR_Boost", 95, "tip_label10", "(1-32767)", "Btn10", "pre_lineEdit10", "curr_lineEdit10"),
        ("boostVoltKi_label", "Ki_AVR_Boost", 96, "tip_label11", "(0-32767)", "Btn11", "pre_lineEdit11", "curr_lineEdit11"),
        ("boostCurrKp_label", "Kp_ACR_Boost", 97, "tip_label12", "(1-32767)", "Btn12", "pre_lineEdit12", "curr_lineEdit12"),
        ("boostCurrKi_label", "Ki_ACR_Boost", 98, "tip_label13", "(0-32767)", "Btn13", "pre_lineEdit13", "curr_lineEdit13"),
        ("label14", "Kp_AVR_RMS_INV", 99, "tip_label14", "(1-32767)", "Btn14", "pre_lineEdit14", "curr_lineEdit14"),
        ("label15", "Ki_AVR_RMS_INV", 100, "tip_label15", "(0-32767)", "Btn15", "pre_lineEdit15", "curr_lineEdit15"),
        ("label16", "Kp_AVR_Ins_INV", 101, "tip_label16", "(1-32767)", "Btn16", "pre_lineEdit16", "curr_lineEdit16"),
        ("label17", "Ki_AVR_Ins_INV", 102, "tip_label17", "(0-32767)", "Btn17", "pre_lineEdit17", "curr_lineEdit17"),
        ("label18", "Kp_ACR_Ins_INV", 103, "tip_label18", "(1-32767)", "Btn18", "pre_lineEdit18", "curr_lineEdit18"),
        ("label19", "Ki_ACR_Ins_INV", 104, "tip_label19", "(0-32767)", "Btn19", "pre_lineEdit19", "curr_lineEdit19"),
    ]),
    ("tab_3", "Batt Param", ("curr_label_3", "pre_label_3"), "layoutWidget2", None, 84, None, [
        ("label_20", "Type", 58, "tip_label20", "(0-1)", "Btn20", "pre_lineEdit20", "curr_lineEdit20"),
        ("label_21", "Number", 60, "tip_label21", "(1-1000)(cell)", "Btn21", "pre_lineEdit21", "curr_lineEdit21"),
        ("label_22", "V_CV(V)", 64, "tip_label22", "(50-60)(V)", "Btn22", "pre_lineEdit22", "curr_lineEdit22"),
        ("label_23", "V_FV(V)", 65, "tip_label23", "(50-60(V))", "Btn23", "pre_lineEdit23", "curr_lineEdit23"),
        ("label_24", "Coef_Temp", 59, "tip_label24", "(0-65535)", "Btn24", "pre_lineEdit24", "curr_lineEdit24"),
        ("label_25", "I_CC(A)", 63, "tip_label25", "(5-25)(A)", "Btn25", "pre_lineEdit25", "curr_lineEdit25"),
        ("label_26", "V_EOD_OffGrid(V)", 61, "tip_label26", "(40-60)(V)", "Btn26", "pre_lineEdit26", "curr_lineEdit26"),
        ("label_27", "V_DOD_OffGrid(V)", 62, "tip_label27", "(40-60)(V)", "Btn27", "pre_lineEdit27", "curr_lineEdit27"),
        ("label_28", "V_EOD_OnGrid(V)", 66, "tip_label28", "(40-60)(V)", "Btn28", "pre_lineEdit28", "curr_lineEdit28"),
        ("label_29", "V_DOD_OnGrid(V)", 67, "tip_label29", "(40-60)(V)", "Btn29", "pre_lineEdit29", "curr_lineEdit29"),
        ("label_210", "I_Charge_AC(A)", 69, "tip_label210", "(1-20)(A)", "Btn210", "pre_lineEdit210", "curr_lineEdit210"),
    ]),
]

# The first tab's tips are 85 wide, except that "(100-1000)(ms)" needs 94 in the fonts here.
# The rows' pitch and where the two column headers stand over the value columns of each tab.
CONTROL_ROW_PITCH = 31
CONTROL_HEADERS = {"tab": (205, 326), "tab_2": (186, 338), "tab_3": (190, 323)}
EDITABLE_CURRENT = {"curr_lineEdit18", "curr_lineEdit19"}


def control_form():
    out = ['  <widget class="QTabWidget" name="tabWidget">',
           "   " + rect(10, 10, 621, 431),
           '   <property name="tabPosition"><enum>QTabWidget::North</enum></property>',
           '   <property name="currentIndex"><number>0</number></property>']
    row_number = 0
    spacer_number = 0
    for tab_number, (tab, title, headers, holder, spacer_width, tip_width, label_width, rows) in enumerate(CONTROL_TABS):
        out.append(f'   <widget class="QWidget" name="{tab}">')
        out.append(f'    {tab_title(title)}')
        curr_x, pre_x = CONTROL_HEADERS[tab]
        out.append(widget("QLabel", headers[0], rect(curr_x, 10, 101, 16), text("Current Value"), indent=4))
        out.append(widget("QLabel", headers[1], rect(pre_x, 10, 101, 16), text("Preset Value"), indent=4))
        out.append(f'    <widget class="QWidget" name="{holder}">')
        out.append("     " + rect(10, 36, 591, CONTROL_ROW_PITCH * len(rows)))
        box = "verticalLayout" + ("" if tab_number == 0 else f"_{tab_number + 1}")
        out.append(f'     <layout class="QVBoxLayout" name="{box}">{NO_MARGINS}')
        for label, label_text, _register, tip, tip_text, button, preset, current in rows:
            row_number += 1
            out.append(f'      <item><layout class="QHBoxLayout" name="horizontalLayout_{row_number}">')
            label_props = [minimum_width(label_width)] if label_width else []
            out.append(item(widget("QLabel", label, *label_props, text(label_text)), 7))
            spacer_number += 1
            out.append(item(spacer(f"horizontalSpacer_{spacer_number}", spacer_width or 40,
                                   spacer_width is not None), 7))
            current_props = [minimum_width(115)] if row_number <= 3 else []
            current_props.append(CENTRED)
            if current not in EDITABLE_CURRENT:
                current_props.append(READ_ONLY)
            out.append(item(widget("QLineEdit", current, *current_props), 7))
            preset_props = [minimum_width(117)] if row_number == 3 else []
            out.append(item(widget("QLineEdit", preset, *preset_props, CENTRED), 7))
            out.append(item(widget("QLabel", tip, fixed_width(tip_width), RED, text(tip_text)), 7))
            out.append(item(widget("QPushButton", button, text("Set")), 7))
            out.append("      </layout></item>")
        out.append("     </layout>")
        out.append("    </widget>")
        out.append("   </widget>")
    out.append("  </widget>")
    return form("ControlParamDialog", "\n".join(out))


# ---------------------------------------------------------------------------------------------------
# The on-grid parameter page. First tab: (label, text, current, preset, combo items, tip, tip text,
# button); second tab: the mode, the displays and the hourly schedule.

ONGRID_ROWS = [
    ("ACtypelabel", "AC type", "ACtypeEdit", "ACtypeBox", ["Mains", "Oil Machine"], "label", "", "ACtypeBtn"),
    ("max_ongrid_curr_label", "Max Ongrid Curr", "curr_max_ongrid_curr_Edit", "pre_max_ongrid_curr_Edit", None,
     "max_grid_curr_tip", "[10-25]", "max_ongrid_curr_Button"),
    ("ongrid_v_h_label", "Ongrid Volt_H", "curr_ongrid_v_h_Edit", "pre_ongrid_v_h_Edit", None,
     "ongrid_volt_h_tip", "[220-300]", "ongrid_v_h_Button"),
    ("ongrid_v_l_label", "Ongrid Volt_L", "curr_ongrid_v_l_Edit", "pre_ongrid_v_l_Edit", None,
     "ongrid_volt_l_tip", "[160-230]", "ongrid_v_l_Button"),
    ("ongrid_f_h_label", "Ongrid Freq_H", "curr_ongrid_f_h_Edit", "pre_ongrid_f_h_Edit", None,
     "ongrid_freq_h_tip", "[50.2-65.0]", "ongrid_f_h_Button"),
    ("ongrid_f_l_label", "Ongrid Freq_L", "curr_ongrid_f_l_Edit", "pre_ongrid_f_l_Edit", None,
     "ongrid_freq_l_tip", "[45.0-59.5]", "ongrid_f_l_Button"),
    ("grid_code_label", "Grid Country Code", "grid_code_Edit", "grid_code_Box", ["China", "Europe"], "label_4", "",
     "grid_code_Button"),
]

# The widths of the name labels and the tips: "Grid Country Code" and the frequency tips need a
# little more than 101 and 66 in the fonts here.
ONGRID_LABEL_WIDTH = 111
ONGRID_TIP_WIDTH = 67
PRIORITIES = ["Power priority", "Storage priority", "AC charging off"]


def ongrid_form():
    out = ['  <widget class="QTabWidget" name="tabWidget">',
           "   " + rect(10, 10, 621, 481),
           '   <property name="currentIndex"><number>0</number></property>',
           '   <widget class="QWidget" name="tab">',
           '    <attribute name="title"><string>Ongrid parameter</string></attribute>',
           widget("QLabel", "curr_label", rect(148, 10, 101, 16), text("Current Value"), indent=4),
           widget("QLabel", "pre_label", rect(288, 10, 101, 16), text("Preset Value"), indent=4),
           '    <widget class="QWidget" name="layoutWidget">',
           "     " + rect(10, 40, 591, 241),
           f'     <layout class="QVBoxLayout" name="verticalLayout">{NO_MARGINS}']
    for number, (label, label_text, current, preset, items, tip, tip_text, button) in enumerate(ONGRID_ROWS, 1):
        out.append(f'      <item><layout class="QHBoxLayout" name="horizontalLayout_{number}">')
        out.append(item(widget("QLabel", label, fixed_width(ONGRID_LABEL_WIDTH), text(label_text)), 7))
        out.append(item(widget("QLineEdit", current, fixed_width(131), READ_ONLY), 7))
        if items:
            out.append("       <item>")
            out.append(combo(preset, items, fixed_width(131), indent=7))
            out.append("       </item>")
        else:
            out.append(item(widget("QLineEdit", preset, fixed_width(131)), 7))
        tip_props = [text(tip_text)] if tip_text else []
        out.append(item(widget("QLabel", tip, fixed_width(ONGRID_TIP_WIDTH), *tip_props), 7))
        out.append(item(widget("QPushButton", button, text("Set")), 7))
        out.append("      </layout></item>")
    out += ["     </layout>", "    </widget>", "   </widget>"]

    out += ['   <widget class="QWidget" name="tab_2">',
            '    <attribute name="title"><string>Model set</string></attribute>',
            '    <widget class="QGroupBox" name="groupBox">',
            "     " + rect(10, 10, 591, 51),
            "     " + text("Current model and priority", "title"),
            widget("QLabel", "currmodellabel", rect(20, 22, 101, 20), text("Current Model"), indent=5),
            widget("QLineEdit", "currmodeEdit", rect(125, 22, 150, 20), READ_ONLY, indent=5),
            widget("QLabel", "currprioritylabel", rect(305, 22, 101, 20), text("Current Priority"), indent=5),
            widget("QLineEdit", "currpriorityEdit", rect(410, 22, 150, 20), READ_ONLY, indent=5),
            "    </widget>",
            '    <widget class="QGroupBox" name="groupBox_2">',
            "     " + rect(10, 70, 591, 61),
            "     " + text("Model set", "title"),
            widget("QLabel", "on_or_offgrid_mode_label", rect(20, 26, 101, 20), text("On Grid or OFF"), indent=5),
            combo("on_or_offgrid_mode_Box", ["Ongrid", "BackFlow"], rect(125, 25, 150, 22), indent=5),
            widget("QPushButton", "on_or_offgrid_mode_Button", rect(305, 24, 75, 23), text("Set"), indent=5)]
    out.append("    </widget>")
    for column, x in enumerate((50, 240, 430)):
        holder = f"layoutWidget{column + 1}"
        out.append(f'    <widget class="QWidget" name="{holder}">')
        out.append("     " + rect(x, 141, 145, 220))
        out.append(f'     <layout class="QGridLayout" name="gridLayout_{column + 1}">{NO_MARGINS}')
        for row in range(8):
            hour = f"{column * 8 + row:02d}"
            out.append(f'      <item row="{row}" column="0">'
                       + widget("QLabel", f"label_{hour}", text(hour, translated=False)) + "</item>")
            out.append(f'      <item row="{row}" column="1">')
            out.append(combo(f"comboBox_{hour}", PRIORITIES, minimum_width(120), indent=7))
            out.append("      </item>")
        out.append("     </layout>")
        out.append("    </widget>")
        out.append(widget("QPushButton", f"setButton_{column + 1}", rect(x + 70, 370, 75, 23), text("Set"),
                          indent=4))
    out += ['    <widget class="QGroupBox" name="groupBox_3">',
            "     " + rect(10, 399, 601, 51),
            "     " + text("Convenient Set", "title"),
            widget("QLabel", "alltime_label", rect(20, 22, 101, 20), text("All Time"), indent=5),
            combo("set_alltimepriority_box", PRIORITIES, rect(125, 21, 150, 22), indent=5),
            widget("QPushButton", "set_alltimepriority_button", rect(305, 20, 75, 23), text("Set"), indent=5),
            "    </widget>",
            "   </widget>",
            "  </widget>"]
    return form("OnGridParamDialog", "\n".join(out))


if __name__ == "__main__":
    sys.exit(write_beside(__file__, {"controlparamdialog.ui": control_form(), "ongridparamdialog.ui": ongrid_form()}))
