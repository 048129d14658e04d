// TAdvancedTabDialog: the job-mode page of the profiles dialog that lists every attribute
// of the job and of its first document that the configuration record does not carry, as
// names and values in two linked list boxes. The Modify button (kept hidden) edits one
// text or number through the two small edit dialogs; JobConfig::Modify writes what changed.
#pragma once

#include <cstdint>
#include <string>

#include "admin/TPropertyPage.h"

class JobConfig;
class Property;
class PropertyList;
class TButton;
class TLockButton;
class TMyListBox;

class TAdvancedTabDialog : public TPropertyPage {
 public:
  enum : int { kNames = 681, kValues = 680, kModify = 604, kLock = 679 };

  // Lists `job`'s two property lists (borrowed; null: not usable).
  TAdvancedTabDialog(TPropertyDialog* dialog, JobConfig* job);

  bool IsUsable() const { return job_ != nullptr; }

  void SetupWindow() override;
  void IdbModify();
  void IdlNames();
  void IdlValues();

  DECLARE_RESPONSE_TABLE(TAdvancedTabDialog);

 private:
  void AddProperties(const PropertyList& list);

  JobConfig* job_;
  TMyListBox* names_;
  TMyListBox* values_;
  TButton* modify_;
  TLockButton* lock_;
};

// The value column's text of a property: every value by its kind, joined by "; "; kinds
// that have no text form show string 4624.
std::string HeyPropertyValueText(const Property& property);
