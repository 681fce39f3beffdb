#pragma once
// Every subsystem registers the functions the main window offers.
void registerAllFunctions();
