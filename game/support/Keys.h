#pragma once
// Every key the game keeps in the user defaults, in one place. Keys are compared exactly, case
// included: "FirstTime" and "firstTime" are two different keys, and both are used.

namespace game::keys {

// Launch and the sound switch.
inline constexpr char kIsFirst[] = "isFirst";  // the first-run defaults have been written
inline constexpr char kSound[] = "sound";      // the player's sound switch
inline constexpr char kShouldShowNotification[] = "shouldShowNotification";  // written only
inline constexpr char kShouldDownloadXML[] = "shouldDownloadXML";  // feed not yet asked this run

// Patient and screens.
inline constexpr char kCharacterSelect[] = "characerSelect";  // the current patient, 1 or 2
inline constexpr char kFirstTime[] = "FirstTime";       // the patient selection opens from the menu
inline constexpr char kFirstTimeLower[] = "firstTime";  // written by the home button only
inline constexpr char kIsBottom[] = "is_bottom";        // written by the home button only

// The cross-promotion game list ("$"-joined, same order in all four).
inline constexpr char kCpAppName[] = "cp_app_name";
inline constexpr char kCpAppUrl[] = "cp_app_url";
inline constexpr char kCpAppPromo[] = "cp_app_promo";
inline constexpr char kCpAppImageUrl[] = "cp_app_image_url";

// The promoted app that the next pop-up shows.
inline constexpr char kAppToShowName[] = "APPP_TO_SHOW_NAME";
inline constexpr char kAppToShowUrl[] = "APPP_TO_SHOW_URL";
inline constexpr char kAppToShowPromo[] = "APPP_TO_SHOW_PROMO";
inline constexpr char kAppToShowImageUrl[] = "APPP_TO_SHOW_IMAGE_URL";
inline constexpr char kAppToShowImageBuffer[] = "APPP_TO_SHOW_IMAGE_BUFFER";

// Device information, written by the app's Java side and read for the download report.
inline constexpr char kUuid[] = "UUID";
inline constexpr char kDeviceName[] = "DEVICE_NAME";
inline constexpr char kVersionName[] = "VERSION_NAME";
inline constexpr char kCurrentDate[] = "CURRENT_DATE";
inline constexpr char kPackageName[] = "PACKAGE_NAME";

// The nine strings a first launch empties, in the order it empties them.
inline constexpr const char* kPromoStrings[] = {
    kCpAppName,    kCpAppUrl,       kCpAppPromo,        kCpAppImageUrl,        kAppToShowName,
    kAppToShowUrl, kAppToShowPromo, kAppToShowImageUrl, kAppToShowImageBuffer,
};

}  // namespace game::keys
