// The page's settings. A deployment writes its own (scripts/web --promo-server URL writes this
// file). Every setting may be left out.
window.kidsDoctorConfig = {
  // The cross-promotion server, "http(s)://host[:port]"; "" for none. Its feed and pictures are
  // fetched from the page, so it must allow the page's origin (CORS).
  promoServer: "",
  // A grown-ups' gate before every way out of the game; "?parental-gate=1" can switch it on too.
  parentalGate: false,
  // The game's language as a BCP 47 tag ("de", "pt-BR"); "" follows the browser's languages.
  // "?lang=xx" overrides both. The game speaks en, es, fr, de, pt-BR and ru.
  language: "",
  // Pages opened in a new tab for the main menu's buttons; "" opens nothing (the message is only
  // logged). The promoted app's store link comes from the feed.
  links: {moreGames: "", privacyPolicy: "", rating: ""}
};
