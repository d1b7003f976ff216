#pragma once
// Every message the game sends to the app's Java side, the one selector it registers, and the
// screen names it reports to analytics.

namespace game::msg {

// Analytics: a screen opens / is left (parameter kScreenName).
inline constexpr char kStartFlurry[] = "startFlurry";
inline constexpr char kFinishFlurry[] = "finishFlurry";
inline constexpr char kScreenName[] = "screenName";

// Life cycle (empty parameter dictionary).
inline constexpr char kStopSession[] = "stopSessionIfapplicationInBackGround";
inline constexpr char kRemoveNotificationBatch[] = "removeNotificationBatch";

// Requests without parameters.
inline constexpr char kCallChartBoast[] = "callChartBoast";
inline constexpr char kCallAdmobInterstitial[] = "callAdmobIntersitial";
inline constexpr char kCalMoreGame[] = "calMoreGame";
inline constexpr char kCalPrivatePolicy[] = "calPrivatePolicy";
inline constexpr char kShowRatingAlert[] = "showRatingAlert";
inline constexpr char kGetInformationOfDevice[] = "getInformationOfDevice";

// The cross-promotion pop-up's OK (parameter kAppUrl).
inline constexpr char kOpenCrossPromoteApp[] = "openCrossPromoteApp";
inline constexpr char kAppUrl[] = "appURL";

// The selector the Java side calls back after "getInformationOfDevice".
inline constexpr char kSelectorGroup[] = "HelloWorldSelectors";
inline constexpr char kSelectorDeviceInfo[] = "getInformationOfDevice";

}  // namespace game::msg

namespace game::screen {

inline constexpr char kMainMenu[] = "Velkari - Splash";
inline constexpr char kCharacterSelect[] = "Velkari - CharacterSelect";
inline constexpr char kScenario1[] = "Velkari - char1GamePlay";
inline constexpr char kScenario2[] = "Velkari - char2GamePlay";
inline constexpr char kScenario3[] = "Velkari - char3GamePlay";
inline constexpr char kScenario4[] = "Velkari - char4GamePlay";

}  // namespace game::screen
