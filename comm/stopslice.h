#pragma once

/// How often a wait of the serial and USB links looks at the stop where the stop cannot wake it (a
/// read of the line or of the device, the look for owed replies): the stop ends it within this.
constexpr int linkStopSliceMs = 20;
