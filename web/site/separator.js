// The decimal separator of the browser's languages, as the regional
// settings give it to the desktop window: the decimal part of
// Intl.NumberFormat(navigator.languages), "." when there is none.
//   de-DE -> ","   en-US -> "."   ar-EG -> "\u066b"

export function decimalSeparator() {
  const parts = new Intl.NumberFormat(navigator.languages).formatToParts(1.5);
  const decimal = parts.find((part) => part.type === "decimal");
  return decimal && decimal.value !== "" ? decimal.value : ".";
}

// Calls `changed` with the new separator whenever the languages change.
export function watchDecimalSeparator(changed) {
  window.addEventListener("languagechange", () => changed(decimalSeparator()));
}
