#pragma once

#include <QtGlobal>

// A control that scrolls with the mouse wheel while it has the focus (the editable grid). The main
// window hands it each wheel turn; `wParam` carries the signed distance in its high 16 bits.
class WheelTarget
{
public:
    virtual ~WheelTarget() = default;
    virtual void mouseWheel(qint32 wParam) = 0;
};
