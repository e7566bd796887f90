// The two global objects of link/ that the program defines with all the
// others; programs that test link/ alone link these instead.
#include "link/ComLink.h"
#include "link/StringControl.h"

StringControl g_StringControl;
ComLink g_ComLink;
