#include "link/SerialWatchThread.h"
