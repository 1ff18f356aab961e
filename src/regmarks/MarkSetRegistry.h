#pragma once
/// Registers the mark-set families of this library with the factory, so
/// that the catalogue's models get their real sets. Called once at start-up
/// by the program (and by tests and tools that need real mark sets) before
/// the catalogue is built.
void RegisterMarkSets();
