#pragma once
// Every subsystem registers the functions it offers to the main window here
// (one line each in registry.cpp).
void registerAllFunctions();
