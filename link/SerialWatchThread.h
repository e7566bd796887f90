// The serial watch thread: receives bursts and runs every time-out.
#pragma once
