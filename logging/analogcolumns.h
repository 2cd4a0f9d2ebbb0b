#pragma once

#include <QtGlobal>

#include <array>

namespace history {

/// One column of an analog day file's table `analogdata`.
struct AnalogColumn
{
    const char *name;  ///< the SQL column, spelt as the stored files have it
    const char *type;  ///< its declared SQL type; empty where the files declare none
    int entry;         ///< the entry of tcp.realParam the column stores; -1 for the row's time
    const char *title; ///< the Data page's column title, translated in the context analogTitleContext
    const char *unit;  ///< text after the title that is never translated (a sign the catalogue lacks)
};

/// The translation context of the column titles (each title names it too, for lupdate to find).
inline constexpr char analogTitleContext[] = "DataRecordDialog";

/// The columns of `analogdata`, in the table's order, which is also the order of the Data page's
/// columns, its export and its print. The one place that says what an analog row holds: the CREATE
/// statement, the logging worker's insert, the day reader's select and the page's titles all follow
/// it. Stored files have exactly these columns, the fifth without a type; the live entries follow
/// the table, not the registers (the grid voltage, entry 9, comes before the frequency, entry 8).
inline constexpr std::array<AnalogColumn, 23> analogColumns = {{
    {"time", "varchar", -1, QT_TRANSLATE_NOOP("DataRecordDialog", "Time"), ""},
    {"inputvolt", "varchar", 9, QT_TRANSLATE_NOOP("DataRecordDialog", "V_grid(V)"), ""},
    {"inputfreq", "varchar", 8, QT_TRANSLATE_NOOP("DataRecordDialog", "F_grid(Hz)"), ""},
    {"inputactivepower", "varchar", 11, QT_TRANSLATE_NOOP("DataRecordDialog", "P_grid(W)"), ""},
    {"inputapparentpower", "", 10, QT_TRANSLATE_NOOP("DataRecordDialog", "S_grid(VA)"), ""},
    {"outputvolt", "varchar", 13, QT_TRANSLATE_NOOP("DataRecordDialog", "V_inv(V)"), ""},
    {"outputcurr", "varchar", 14, QT_TRANSLATE_NOOP("DataRecordDialog", "I_inv(A)"), ""},
    {"outputfreq", "varchar", 12, QT_TRANSLATE_NOOP("DataRecordDialog", "F_inv(Hz)"), ""},
    {"outputactive", "varchar", 15, QT_TRANSLATE_NOOP("DataRecordDialog", "P_inv(W)"), ""},
    {"PVvolt", "varchar", 16, QT_TRANSLATE_NOOP("DataRecordDialog", "V_pv(V)"), ""},
    {"PVcurr", "varchar", 17, QT_TRANSLATE_NOOP("DataRecordDialog", "I_pv(A)"), ""},
    {"PVpower", "varchar", 18, QT_TRANSLATE_NOOP("DataRecordDialog", "P_pv(W)"), ""},
    {"busvolt", "varchar", 19, QT_TRANSLATE_NOOP("DataRecordDialog", "V_bus(V)"), ""},
    {"PVdaygen", "varchar", 21, QT_TRANSLATE_NOOP("DataRecordDialog", "PV DayGen(kWH)"), ""},
    {"PVtotalgen", "varchar", 23, QT_TRANSLATE_NOOP("DataRecordDialog", "PV TotalGen(kWH)"), ""},
    {"loadvolt", "varchar", 24, QT_TRANSLATE_NOOP("DataRecordDialog", "V_load(V)"), ""},
    {"loadcurr", "varchar", 25, QT_TRANSLATE_NOOP("DataRecordDialog", "I_load(A)"), ""},
    {"loadactivepower", "varchar", 26, QT_TRANSLATE_NOOP("DataRecordDialog", "P_load(W)"), ""},
    {"loadapparentpower", "varchar", 27, QT_TRANSLATE_NOOP("DataRecordDialog", "S_load(VA)"), ""},
    {"loadpowerpercent", "varchar", 28, QT_TRANSLATE_NOOP("DataRecordDialog", "Percent_load(%)"), ""},
    {"battvolt", "varchar", 6, QT_TRANSLATE_NOOP("DataRecordDialog", "V_batt(V)"), ""},
    {"battcurr", "varchar", 7, QT_TRANSLATE_NOOP("DataRecordDialog", "I_batt(A)"), ""},
    // The catalogue's text ends before the sign of degrees Celsius, which both languages show alike.
    {"entemp", "varchar", 0, QT_TRANSLATE_NOOP("DataRecordDialog", "Amb Temp("), u8"\u2103)"},
}};

} // namespace history
