// The page-state presenter: enables, hides and fills the controls of the
// pages from the device model, the link state and received data. It keeps no
// data of its own.
#pragma once

class LightFunction {
};

extern LightFunction g_LightFunction;
