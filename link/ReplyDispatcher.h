// The reply dispatcher: recognises what the controller sent and applies it.
#pragma once
