// The regional settings: the decimal separator of the language the user
// prefers.

// Asked for each number the program writes: an Intl.NumberFormat costs
// milliseconds to make, so the answer is kept until the languages change.
VT.decimalSeparator = function () {
  if (VT.decimal === undefined) {
    VT.decimal = VT.regionalDecimal();
    window.addEventListener('languagechange', function () { VT.decimal = undefined; }, { once: true });
  }
  return VT.decimal;
};

// The user's language, as the browser is asked to prefer it: Intl's
// default is the browser's own language, which may differ.
VT.regionalDecimal = function () {
  try {
    var lang = (navigator.languages && navigator.languages[0]) || navigator.language;
    var parts = new Intl.NumberFormat(lang || undefined).formatToParts(1.5);
    for (var i = 0; i < parts.length; ++i) if (parts[i].type === 'decimal') return parts[i].value.charCodeAt(0);
  } catch (e) {}
  return 46;
};

// The browser's first Intl calls load its locale data: the language's
// locale on its own first, so that the number format after it (in a task
// of its own, start.js) has less to load at once.
VT.warmLocale = function () {
  try {
    var lang = (navigator.languages && navigator.languages[0]) || navigator.language;
    if (lang && typeof Intl.Locale === 'function') new Intl.Locale(lang).maximize();
  } catch (e) {}
};
