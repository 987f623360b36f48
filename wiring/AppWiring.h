#pragma once
// The composition unit: the one place that knows every panel. It fills the
// PanelWiring (app/PanelWiring.h) whose create hooks MainView runs, in the
// order of their fields, while it builds itself.

struct PanelWiring;

// The program's wiring: every panel and dialog that is built.
const PanelWiring& AppWiring();

// Installs AppWiring for the MainView that InitApp builds; the shell calls
// it once before InitApp.
void InstallAppWiring();
