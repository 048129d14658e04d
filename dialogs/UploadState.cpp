/*
 * Holds two shared strings, each built on first call and changed through its returned reference.
 */
#include "dialogs/UploadState.h"

std::string& LastBrowsedDirectory() {
  static std::string directory;
  return directory;
}

std::string& ResourceAnnotation() {
  static std::string annotation;
  return annotation;
}
