/*
 * Frees four strings that the record owns when it is destroyed.
 */
#include "services/VP.h"

#include "core/Memory.h"

VP::~VP() {
  MyFree(name);
  MyFree(status);
  MyFree(comment);
  MyFree(contact);
}
