// The presenter of the central-control tab and the infrared multi-code
// dialog: shows received central-control codes. It keeps no data of its own.
#pragma once

class CCenterControl {
};

extern CCenterControl g_CenterControl;
