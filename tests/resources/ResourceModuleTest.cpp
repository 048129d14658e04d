/*
 * Opens shared libraries as resource modules and checks how strings, dialog templates, bitmaps and
 * icons are found in them by number or name. A small module serves for exact contents, copy limits
 * and missing entries, while the system module is held against lists of what must be present. Find
 * calls return pointers to the module's records, whereas LoadBitmap and LoadIcon make handles that
 * have to be given back. A module handle leads to its module only while the TModule exists.
 */
#include "owl/Module.h"

#include "owl/Bitmap.h"
#include "owl/Icon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ResourceModule, StringsAreFoundAndCopiesBounded) {
  TModule module(VESK_TEST_SMALL_MODULE);
  ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
  EXPECT_EQ(module.LoadString(2), "A longer string of text");
  // String 3 exists but is empty, so LoadString alone cannot tell it from a missing one; HasString
  // can.
  EXPECT_TRUE(module.HasString(3));
  EXPECT_EQ(module.LoadString(3), "");
  const std::string text = "A longer string of text";
  // The text has 23 characters, so the sizes run from 0 to 25 and cover no room at all,
  // truncation, an exact fit at 24 and spare room.
  for (int size = 0; size <= static_cast<int>(text.size()) + 2; ++size) {
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    int copied = module.LoadString(2, buffer, size);
    // One byte is kept for the terminator: size 10 copies 9 characters, and sizes 24 and 25 both
    // copy 23. Size 0 must write nothing.
    int expected = size == 0 ? 0 : std::min<int>(size - 1, static_cast<int>(text.size()));
    EXPECT_EQ(copied, expected) << size;
    if (size > 0) {
      EXPECT_EQ(std::string(buffer), text.substr(0, expected));
    }
    // This is the first byte beyond the stated capacity; the text contains no #, so any write
    // there shows.
    EXPECT_EQ(buffer[size], '#') << "wrote past capacity " << size;
  }
  // Through the handle, as code holding only the instance does.
  char buffer[8];
  // The result counts the characters without the terminator, hence 3 for "One".
  EXPECT_EQ(LoadStringA(module.GetHandle(), 1, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "One");
  EXPECT_EQ(FindModule(module.GetHandle()), &module);
}

TEST(ResourceModule, MissingResourcesGiveTheFallback) {
  TModule module(VESK_TEST_SMALL_MODULE);
  ASSERT_TRUE(module.IsLoaded());
  // Filled beforehand so that the check below proves a failed lookup empties the buffer and does
  // not leave old text in it.
  char buffer[8] = "junk";
  EXPECT_EQ(module.LoadString(999, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(module.HasString(999));
  EXPECT_EQ(module.FindDialog(11), nullptr);
  EXPECT_EQ(module.FindDialog("NO_SUCH_DLG"), nullptr);
  EXPECT_EQ(module.FindDialog(TResId()), nullptr);
  EXPECT_EQ(module.FindBitmap("NOPE"), nullptr);
  EXPECT_EQ(module.FindBitmap(8), nullptr);
  EXPECT_EQ(module.FindIcon("BOX"), nullptr);  // BOX is a bitmap only
  EXPECT_EQ(module.GetProcAddress("no_such_symbol"), nullptr);
}

TEST(ResourceModule, TemplatesByNumberAndByNameWithoutCase) {
  TModule module(VESK_TEST_SMALL_MODULE);
  const VeskResDialog* numbered = module.FindDialog(10);
  ASSERT_NE(numbered, nullptr);
  EXPECT_STREQ(numbered->caption, "Numbered");
  ASSERT_EQ(numbered->controlCount, 1u);
  EXPECT_EQ(numbered->controls[0].id, 1);
  EXPECT_STREQ(numbered->controls[0].className, "Button");

  const VeskResDialog* named = module.FindDialog("install_dlg");
  ASSERT_NE(named, nullptr);
  // Comparing pointers shows that both spellings reach the same record, not merely equal ones.
  EXPECT_EQ(named, module.FindDialog(std::string("INSTALL_DLG")));
  EXPECT_STREQ(named->fontFace, "Sans");
  ASSERT_EQ(named->controlCount, 2u);
  EXPECT_EQ(named->controls[1].id, 102);
  EXPECT_EQ(named->controls[1].cx, 60);
  // A number never finds a named template: 1 is #defined but the template is named.
  EXPECT_EQ(module.FindDialog(1), nullptr);

  // Bitmaps and icons are numbered separately, so 7 can name one of each.
  const VeskResPicture* bitmap = module.FindBitmap(7);
  const VeskResPicture* icon = module.FindIcon(7);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(bitmap, icon);
  EXPECT_EQ(bitmap->width, 16u);
  // Picture data is raw bytes, compared by length and not as a string; these four begin every PNG
  // file.
  EXPECT_EQ(std::memcmp(bitmap->png, "\x89PNG", 4), 0);
  EXPECT_NE(module.FindBitmap("box"), nullptr);

  // Pictures decode into handles the caller owns.
  HBITMAP handle = module.LoadBitmap("BOX");
  ASSERT_NE(handle, nullptr);
  ASSERT_NE(TBitmap::FromHandle(handle), nullptr);
  EXPECT_EQ(TBitmap::FromHandle(handle)->Width(), 16);
  // The caller releases what it loaded, with DeleteObject for a bitmap and DestroyIcon for an
  // icon.
  EXPECT_TRUE(DeleteObject(handle));
  HICON iconHandle = module.LoadIcon(7);
  ASSERT_NE(iconHandle, nullptr);
  EXPECT_TRUE(DestroyIcon(iconHandle));
  EXPECT_EQ(module.LoadBitmap("NOPE"), nullptr);
  EXPECT_EQ(module.LoadIcon("BOX"), nullptr);
}

TEST(ResourceModule, AModuleThatCannotBeOpenedIsEmptyNotFatal) {
  TModule missing("/nonexistent/DPRWIN32.DLL");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_FALSE(missing.LoadError().empty());
  // Lookups on a module that failed to open give the same results as lookups of missing entries,
  // so callers need no separate path.
  EXPECT_EQ(missing.LoadString(4600), "");
  EXPECT_EQ(missing.FindDialog(225), nullptr);
  EXPECT_EQ(missing.FindBitmap("REAL_PRINTER"), nullptr);

  TModule noTable("libc.so.6");  // opens, but is no resource module
  EXPECT_FALSE(noTable.IsLoaded());
  // The library does stay open even though IsLoaded is false, so its ordinary symbols can still be
  // found.
  EXPECT_NE(noTable.GetProcAddress("strlen"), nullptr);

  HINSTANCE stale = nullptr;
  {
    // The inner block destroys the module while its handle value is kept. Later lookups must
    // recognise that the handle no longer belongs to a module and must not follow it.
    TModule gone(VESK_TEST_SMALL_MODULE);
    stale = gone.GetHandle();
  }
  char buffer[4] = "x";
  EXPECT_EQ(FindModule(stale), nullptr);
  EXPECT_EQ(LoadStringA(stale, 1, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

// The system's module carries every string and picture the library asks for.
TEST(ResourceModule, SystemModuleHasEveryNamedResource) {
  TModule module(VESK_TEST_SYSTEM_MODULE);
  ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
  // The ids are listed one by one because the ranges have gaps; 2012 and 2013, for instance, are
  // not required.
  const uint32_t strings[] = {
      2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2014, 2015,
      2016, 2017, 2018, 2019, 2020, 2021, 2025, 2026, 2027, 2028, 2029, 2031, 2032, 2033,
      2034, 2036, 2037, 2038, 2039, 2040, 2041, 4600, 4601, 4602, 4606, 4607, 4608, 4609,
      4610, 4611, 4612, 4613, 4614, 4615, 4616, 4617, 4618, 4619, 4620, 4621, 4622, 4623,
      4624, 4625, 4626, 4627, 4628, 4629, 4630, 4631, 4632, 4633, 4634, 4635, 4636, 4639,
      4640, 4641, 4642, 4643, 4644, 4645, 4646, 4647, 4648, 4649, 4651, 4652, 4653, 4654,
      4655, 4656, 4657, 4658, 4659, 4660, 4661, 4662, 4663, 4664, 4665, 4666, 4667, 4668,
      4669, 4670, 4671, 4672, 4675, 4676, 4677, 4679, 4680, 4681, 4682, 4683, 4684, 4685,
      4686, 4688, 4689, 4690, 4691, 4693, 4694, 4695};
  for (uint32_t id : strings) {
    EXPECT_TRUE(module.HasString(id)) << "string " << id;
    // HasString would accept an empty string, as it does for string 3 of the small module, so the
    // text is checked as well.
    EXPECT_FALSE(module.LoadString(id).empty()) << "string " << id;
  }
  // Formats carry exactly the placeholder their callers fill.
  EXPECT_NE(module.LoadString(4653).find("%ld"), std::string::npos);
  EXPECT_NE(module.LoadString(4647).find("%d"), std::string::npos);
  for (uint32_t id : {4607u, 4609u, 4611u})
    EXPECT_NE(module.LoadString(id).find("%s"), std::string::npos) << id;

  const char* namedBitmaps[] = {"ALIAS_PRINTER", "RO_PRINTER", "REAL_PRINTER", "REAL_BROKER",
                                "REAL_VESM"};
  for (const char* name : namedBitmaps) EXPECT_NE(module.FindBitmap(name), nullptr) << name;
  const uint32_t bitmaps[] = {500, 501, 502, 503, 504, 505, 506, 507, 511, 512, 514, 516, 518,
                              519, 520, 521, 523, 524, 525, 527, 529, 534, 535, 536, 537, 683,
                              684, 697, 698};
  for (uint32_t id : bitmaps) EXPECT_NE(module.FindBitmap(id), nullptr) << "bitmap " << id;
  // These ids fall between those of the bitmaps: 507 is asked for as a bitmap and 508 as an icon,
  // so an entry moved to the wrong list fails.
  const uint32_t icons[] = {258, 259, 260, 261, 262, 508, 509, 513, 515, 517, 526, 528,
                            530, 531, 532, 533, 538, 539, 540, 541};
  for (uint32_t id : icons) EXPECT_NE(module.FindIcon(id), nullptr) << "icon " << id;

  const uint32_t dialogs[] = {222, 225, 236, 237, 238, 254, 255, 400, 401, 607,
                              608, 617, 622, 685, 688, 810, 830, 1500};
  for (uint32_t id : dialogs) EXPECT_NE(module.FindDialog(id), nullptr) << "dialog " << id;
  const char* namedDialogs[] = {"PRINT_SEL_DIALOG", "FILTER_DLG", "INSTALL_DLG",
                                "DRIVER_INST_LIST_DIALOG", "LOCAL_PRINTER_INFO",
                                "GLOBAL_PRINTER_INFO", "Copy_Dialog", "Move_Dialog"};
  // The mixed case of Copy_Dialog and Move_Dialog does not matter, since template names are
  // matched without regard to case.
  for (const char* name : namedDialogs) EXPECT_NE(module.FindDialog(name), nullptr) << name;
}
