// The decimal separator of the browser's languages, as the regional
// settings give it to the desktop window: the decimal part of
// Intl.NumberFormat(navigator.languages), "." when there is none.
//   de-DE -> ","   en-US -> "."   ar-EG -> "\u066b"
// Read once, and again whenever the languages change. The first number
// format of a page costs tens of milliseconds (the locale data loads), so
// the start reads it just after the form has become usable.

let current = null;

function read() {
  const parts = new Intl.NumberFormat(navigator.languages).formatToParts(1.5);
  const decimal = parts.find((part) => part.type === "decimal");
  return decimal && decimal.value !== "" ? decimal.value : ".";
}

export function decimalSeparator() {
  current ??= read();
  return current;
}

window.addEventListener("languagechange", () => {
  current = read();
});
