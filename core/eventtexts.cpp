/*
 * Builds the English text table for event ids and maps ids to its rows. initEventTexts fills
 * EventTextTable with 402 rows: first the 200 set texts of the status bits, then 200 clear texts
 * that clearText derives from them, then the two communication texts. eventTextRow turns an event
 * id into a row, eventText looks that row up, and alarmText adds a translated fallback for ids
 * without a row. The table has to be filled before the lookups give anything but empty texts, and
 * it is only read afterwards.
 */
#include "eventtexts.h"

#include <QCoreApplication>

#include "core/eventqueues.h"

// Rows 0..199 hold set texts, rows 200..399 clear texts, and rows 400 and 401 the communication
// results; it is written only by initEventTexts.
QStringList EventTextTable;

namespace {

// Texts of the status bits 0..199 when they set, exactly as the inverter's documentation
// words them (odd spellings, trailing blanks and all): stored files and peers compare them.
const char *const setTexts[200] = {
    "System fault",                                        // 0
    "Rectifier fault",                                     // 1
    "BUS fault",                                           // 2
    "Battery fault",                                       // 3
    "Inverter fault",                                      // 4
    "Output fault",                                        // 5
    "Charger module fault",                                // 6
    "Fan fault",                                           // 7
    "Fuse fault",                                          // 8
    "Overtemp fault",                                      // 9
    "Mains abnormal alarm",                                // 10
    "Bypass abnormal alarm",                               // 11
    "Output overload alarm",                               // 12
    "PV input alarm",                                      // 13
    "PV alarm",                                            // 14
    "Battery volt low",                                    // 15
    "Battery is nearly exhausted",                         // 16
    "UPS output closed",                                   // 17
    "UPS shutdown",                                        // 18
    "Powered by bypass",                                   // 19
    "Powered by battery",                                  // 20
    "Execute close output command",                        // 21
    "Execute shutdown command",                            // 22
    "Waitfor input resume",                                // 23
    "UPS delay shutdown",                                  // 24
    "UPS is nearly shutdown",                              // 25
    "Testing",                                             // 26
    "Test failed",                                         // 27
    "Alarmreserved0",                                      // 28
    "Alarmreserved1",                                      // 29
    "Alarmreserved2",                                      // 30
    "Alarmreserved3",                                      // 31
    "System standby",                                      // 32
    "System isulate detect",                               // 33
    "System light detect",                                 // 34
    "System starting",                                     // 35
    "System off-grid operate",                             // 36
    "System on-grid operate",                              // 37
    "System stop",                                         // 38
    "System sleep",                                        // 39
    "Insulation resistance relay status2",                 // 40
    "Insulation resistance relay status1",                 // 41
    "AC output relay 2",                                   // 42
    "AC output relay 1",                                   // 43
    "Inverter charge",                                     // 44
    "Inverter discharge",                                  // 45
    "RelayS1 closed",                                      // 46
    "RelayS2 closed",                                      // 47
    "Grid power is positive flowing",                      // 48
    "Load electricty is positive flowing",                 // 49
    "Alarmreserved4",                                      // 50
    "Alarmreserved5",                                      // 51
    "Alarmreserved6",                                      // 52
    "Alarmreserved7",                                      // 53
    "Alarmreserved8",                                      // 54
    "Alarmreserved9",                                      // 55
    "Alarmreserved10",                                     // 56
    "Alarmreserved11",                                     // 57
    "Alarmreserved12",                                     // 58
    "Alarmreserved13",                                     // 59
    "Alarmreserved14",                                     // 60
    "Alarmreserved15",                                     // 61
    "Alarmreserved16",                                     // 62
    "Alarmreserved17",                                     // 63
    "AD aisle error appear",                               // 64
    "Inverter overtemp appear",                            // 65
    "No battery appear",                                   // 66
    "PV1 overvolt appear",                                 // 67
    "PV1 overcurr appear",                                 // 68
    "PV not work appear",                                  // 69
    "BUS overvolt appear",                                 // 70
    "BUS unbalance appear",                                // 71
    "PowergirdA overvolt appear",                          // 72
    "PowergirdA owevolt appear",                           // 73
    "PowergirdA overcurr appear",                          // 74
    "PowergirdA overfreq appear",                          // 75
    "PowergirdA owefreq appear",                           // 76
    "PhaseA DC component overcurrent appear",              // 77
    "110%load overload appear",                            // 78
    "125%load overload appear",                            // 79
    "PowergirdB overvolt appear",                          // 80
    "PowergirdB owevolt appear",                           // 81
    "PowergirdB overcurr appear",                          // 82
    "PowergirdB overfreq appear",                          // 83
    "PowergirdB owefreq appear",                           // 84
    "PhaseB DC component overcurrent appear",              // 85
    "150%load overload appear",                            // 86
    "180%load overload appear",                            // 87
    "PowergirdC overvolt appear",                          // 88
    "PowergirdC owevolt appear",                           // 89
    "PowergirdC overcurr",                                 // 90
    "PowergirdC overfreq",                                 // 91
    "PowergirdC owefreq",                                  // 92
    "PhaseC DC component overcurrent",                     // 93
    "PV1 input reverse ",                                  // 94
    "Batt charge current overcurr",                        // 95
    "Powergrid no status",                                 // 96
    "Island status",                                       // 97
    "Leak current fault",                                  // 98
    "Batt Volt overvolt",                                  // 99
    "Batt volt owevolt",                                   // 100
    "Inverter fault",                                      // 101
    "The first road input volt high",                      // 102
    "The second road input volt high",                     // 103
    "The first road input reverse",                        // 104
    "The second road input reverse",                       // 105
    "Boost1 lightning fault",                              // 106
    "Boost2 lightning fault",                              // 107
    "PV input power low",                                  // 108
    "ISO insulation resistance abnormal",                  // 109
    "InverterA open loop detect fault",                    // 110
    "InverterB open loop detect fault",                    // 111
    "InverterC open loop detect fault",                    // 112
    "Boost1 open loop detect fault",                       // 113
    "Boost2 open loop detect fault",                       // 114
    "InverterA overvolt",                                  // 115
    "InverterA owevolt",                                   // 116
    "InverterA overfreq",                                  // 117
    "InverterA owefreq",                                   // 118
    "InverterB overvolt",                                  // 119
    "InverterB owevolt",                                   // 120
    "InverterB overfreq",                                  // 121
    "InverterB owefreq",                                   // 122
    "InverterC overvolt",                                  // 123
    "InverterC owevolt",                                   // 124
    "InverterC overfreq",                                  // 125
    "InverterC owefreq",                                   // 126
    "Powergrid unbalance abnormal",                        // 127
    "Powergrid phase reverse",                             // 128
    "The first road boost software owevolt",               // 129
    "The second road boost software owevolt",              // 130
    "Phase lost fault",                                    // 131
    "The first road boost hardware zhu bo-limiting",       // 132
    "The second road boost hardware zhu bo-limiting",      // 133
    "The first road boost software fast overcurr",         // 134
    "The second road boost software fast overcurr",        // 135
    "The first road boost software overcurr",              // 136
    "The second road boost software overcurr",             // 137
    "The first road boost software fast overvolt",         // 138
    "The second road boost software fast overvolt",        // 139
    "The first road boost software overvolt",              // 140
    "The second road boost software overvolt",             // 141
    "Boost softstart failure",                             // 142
    "Positive and negative bus hardware overvolt ",        // 143
    "Positive bus software fast overvolt ",                // 144
    "Negative bus software fast overvolt ",                // 145
    "Positive bus software overvolt ",                     // 146
    "Negative bus hardware overvolt ",                     // 147
    "Heat sink overtemp",                                  // 148
    "Environment temperature high",                        // 149
    "Positive and negative bus unbalance",                 // 150
    "Inverter phaseA hardware zhu bo-limiting",            // 151
    "Inverter phaseB hardware zhu bo-limiting",            // 152
    "Inverter phaseC hardware zhu bo-limiting",            // 153
    "Inverter phaseA software fast overcurr",              // 154
    "Inverter phaseB software fast overcurr",              // 155
    "Inverter phaseC software fast overcurr",              // 156
    "Inverter phaseA software overcurr",                   // 157
    "Inverter phaseB software overcurr",                   // 158
    "Inverter phaseC software overcurr",                   // 159
    "Inverter phaseA direct current component overweight", // 160
    "Inverter phaseB direct current component overweight", // 161
    "Inverter phaseC direct current component overweight", // 162
    "Inverter to land leakcurrent overweight(graph 1)",    // 163
    "Inverter to land leakcurrent overweight(graph 2)",    // 164
    "Inverter to land leakcurrent overweight(graph 3)",    // 165
    "Inverter to land leakcurrent overweight(graph 4)",    // 166
    "Inverter phaseA shortcircuit to land",                // 167
    "Inverter phaseB shortcircuit to land",                // 168
    "Inverter phaseC shortcircuit to land",                // 169
    "Inverter phaseAB shortcircuit",                       // 170
    "Inverter phaseAC shortcircuit",                       // 171
    "Inverter phaseBC shortcircuit",                       // 172
    "Inverter phaseA AC relay fault",                      // 173
    "Inverter phaseB AC relay fault",                      // 174
    "Inverter phaseC AC relay fault",                      // 175
    "Inverter softstart failure",                          // 176
    "Inverter lock phase fault",                           // 177
    "Output lightning fault",                              // 178
    "Output power limited",                                // 179
    "Read EEPROM failure",                                 // 180
    "Write EEPROM failure",                                // 181
    "Heartbeat abnormal",                                  // 182
    "Software version abnormal",                           // 183
    "Island alarm",                                        // 184
    "Power derated failure",                               // 185
    "Boost1 zhu bo-limiting fault",                        // 186
    "Boost2 zhu bo-limiting fault",                        // 187
    "Inverter phaseA zhu bo-limiting fault",               // 188
    "Inverter phaseB zhu bo-limiting fault",               // 189
    "Inverter phaseC zhu bo-limiting fault",               // 190
    "Alarmreserved18",                                     // 191
    "Alarmreserved19",                                     // 192
    "Alarmreserved20",                                     // 193
    "Alarmreserved21",                                     // 194
    "Alarmreserved22",                                     // 195
    "Alarmreserved23",                                     // 196
    "Alarmreserved24",                                     // 197
    "Alarmreserved25",                                     // 198
    "Alarmreserved26",                                     // 199
};

// Reserved bits have no appear/disappear wording, so clearText gives them their set text
// unchanged.
bool isReserved(int bit)
{
    // Three ranges of 27 bits in all (4 + 14 + 9), matching every Alarmreserved row of setTexts.
    return (bit >= 28 && bit <= 31) || (bit >= 50 && bit <= 63) || (bit >= 191 && bit <= 199);
}

// Derives a bit's clear text from its set text by dropping one trailing blank, then a trailing "
// appear", then adding " disappear". The bit must be in 0..199, because setTexts is indexed
// without a check.
QString clearText(int bit)
{
    // Read before the reserved check because reserved bits return it as their clear text too; for
    // example, ids 28 and 258 both show "Alarmreserved0".
    const QString set = QString::fromLatin1(setTexts[bit]);
    if (isReserved(bit))
        return set;
    // The one row whose wording keeps its doubled blank in the original table.
    if (bit == 139)
        return set + QStringLiteral("  disappear");
    // Every bit other than the reserved ones and 139 takes this general path.
    QString text = set;
    // Bits 94 and 143..147 end in a blank; dropping it keeps a single space before " disappear",
    // so bit 94 gives "PV1 input reverse disappear".
    if (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    // The literal is 7 characters long, so chop removes exactly " appear" together with its
    // leading blank.
    const QLatin1String appear(" appear");
    // Without this, bit 70 "BUS overvolt appear" would become "BUS overvolt appear disappear";
    // with it, the result is "BUS overvolt disappear". Bits without the suffix, such as 91, only
    // gain the ending: "PowergirdC overfreq disappear".
    if (text.endsWith(appear))
        text.chop(appear.size());
    return text + QStringLiteral(" disappear");
}

} // namespace

// Clears the table first, so a second call rebuilds it instead of appending a second copy; it
// writes the global without a lock, so it must run before any reader exists.
void initEventTexts()
{
    EventTextTable.clear();
    // 402 rows: 200 set texts, 200 clear texts and the two communication texts.
    EventTextTable.reserve(eventTextRowCount);
    // Row i is the set text of bit i, so an id 0..199 is its own row; fromLatin1 suffices because
    // every entry is plain ASCII.
    for (int i = 0; i < 200; ++i)
        EventTextTable << QString::fromLatin1(setTexts[i]);
    // Row 200 + i is the clear text of bit i, which eventTextRow reaches from id 230 + i.
    for (int i = 0; i < 200; ++i)
        EventTextTable << clearText(i);
    // Rows 400 and 401, reached from ids 461 and 462, are fixed English texts.
    EventTextTable << QStringLiteral("Communication successful!") << QStringLiteral("Communication failed!");
}

// Set ids keep their number, and clear ids shift down by 30 because their offset is 230 while the
// clear rows start at 200. Of the link ids, only 461 and 462 have texts.
int eventTextRow(int id)
{
    // For example, id 9 gives row 9, "Overtemp fault".
    if (id >= 0 && id <= 199)
        return id;
    // For example, id 245 (bit 15 cleared) gives row 215, "Battery volt low disappear".
    if (id >= 230 && id <= 429)
        return id - 30;
    // Link status 1 reads "Communication successful!" and status 2 at id 462 reads "Communication
    // failed!"; status 0, id 460, has no row.
    if (id == 461)
        return 400;
    if (id == 462)
        return 401;
    // Ids 200..229, 430..460, 463 and the test ids 464 and 465 all land here.
    return -1;
}

QString eventText(int id)
{
    const int row = eventTextRow(id);
    // The row is checked against the table's current size, so before initEventTexts has filled the
    // table every id yields an empty text instead of an out-of-range read.
    return row >= 0 && row < EventTextTable.size() ? EventTextTable.at(row) : QString();
}

QString alarmText(const EventItem &item)
{
    // The choice rests on eventTextRow, not on an empty result, so an id with a row returns the
    // table's text even when the table is still empty.
    if (eventTextRow(item.id) >= 0)
        return eventText(item.id);
    // Translated at call time under the "Alarm" context, unlike the English table; id 464 gives
    // "Event 464" when no translation applies.
    return QCoreApplication::translate("Alarm", "Event %1").arg(item.id);
}
