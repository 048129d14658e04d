// What the resource upload remembers for the whole module: the folder the user last browsed
// to and the annotation last entered. Both start empty and are used from the UI thread.
#pragma once

#include <string>

// The folder of the file last picked in the resource browse dialog.
std::string& LastBrowsedDirectory();

// The annotation (" (text)") appended to the names of uploaded drivers.
std::string& ResourceAnnotation();
