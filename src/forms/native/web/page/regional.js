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
VT.language = function () {
  return (navigator.languages && navigator.languages[0]) || navigator.language;
};

// The separators of the languages a class here most often has, as Intl
// gives them in every browser (the page's tests hold the table to it).
// The browser's first Intl call loads its locale data, a task of 50 ms on
// a fast machine and of hundreds on a slow one: for these languages the
// start makes none.
VT.KNOWN_DECIMALS = {
  'cs': ',', 'cs-CZ': ',', 'sk': ',', 'sk-SK': ',', 'pl': ',', 'pl-PL': ',',
  'de': ',', 'de-DE': ',', 'de-AT': ',', 'en': '.', 'en-US': '.', 'en-GB': '.'
};

VT.regionalDecimal = function () {
  var lang = VT.language();
  if (Object.prototype.hasOwnProperty.call(VT.KNOWN_DECIMALS, lang)) return VT.KNOWN_DECIMALS[lang].charCodeAt(0);
  return VT.intlDecimal(lang);
};

VT.intlDecimal = function (lang) {
  try {
    var parts = new Intl.NumberFormat(lang || undefined).formatToParts(1.5);
    for (var i = 0; i < parts.length; ++i) if (parts[i].type === 'decimal') return parts[i].value.charCodeAt(0);
  } catch (e) {}
  return 46;
};

// For any other language: the locale on its own first, so that the number
// format after it (in a task of its own, start.js) has less to load at once.
VT.warmLocale = function () {
  var lang = VT.language();
  if (!lang || Object.prototype.hasOwnProperty.call(VT.KNOWN_DECIMALS, lang)) return;
  try {
    if (typeof Intl.Locale === 'function') new Intl.Locale(lang).maximize();
  } catch (e) {}
};
