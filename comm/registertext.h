#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The text forms in which register contents are shown. The serial and the USB decoding both go
// through these, so a value reads the same whichever link brought it.

/// The register as a signed 16-bit number in decimal (65535 gives "-1").
QString integerText(uint16_t reg);

/// The register as a signed 16-bit number divided by 10^decimals, with exactly that many digits
/// after the point and a leading "-" when negative (0xFF85 with 1 decimal gives "-12.3").
QString fixedText(uint16_t reg, int decimals);

/// The unsigned register in lower-case hexadecimal without leading zeros (0 gives "0").
QString hexText(uint16_t reg);

/// An energy counter in hundredths of a kWh kept in two registers, with two decimals. A high word
/// of 0x8000 or more is taken as 0, so the total never reads negative.
QString energyText(uint16_t low, uint16_t high);

/// The bytes of `count` registers, each register's high byte first (`highFirst`) or low byte first.
QByteArray registerBytes(const uint16_t *regs, int count, bool highFirst);
