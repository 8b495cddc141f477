// The weather screens: the readout of a station's weather on the top row,
// the typed own weather, and the weather alarm settings.
#pragma once

#include "base/record.h"

namespace zolt::screens {

// The typed own weather (WX menu "EnterWX"); the own position report and
// beacon go out at once.
void EnterWX();

// The weather readout of PositList entry `index` on the top row.
void ShowWx(int index);
// The same readout for a record (the record about to be stored).
void ShowWxOf(const base::Record80& record);

// The WEATHER ALARMS line and its one-key change menu (WX menu "Alarms").
// The wind limit kTrappingOffWindAlarm switches error trapping off.
void WxAlarmSettings();

}  // namespace zolt::screens
