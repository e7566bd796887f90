// The presenter of the air-conditioner tab: fills it from the received
// air-conditioner status. It keeps no data of its own.
#pragma once

class AirConditionerControl {
};

extern AirConditionerControl g_AirConditionerControl;
