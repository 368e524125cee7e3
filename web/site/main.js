// Starts the program: the calculation's module, the form, the decimal
// separator of the browser's languages, and the service worker that keeps
// every file of the site for use without a network.

import createCalc from "./calc.mjs";
import { Form } from "./form.js";
import { decimalSeparator, watchDecimalSeparator } from "./separator.js";

const calc = await createCalc();
const form = new Form(calc, decimalSeparator());
watchDecimalSeparator((separator) => {
  form.separator = separator;
});
document.documentElement.dataset.ready = "";

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("service-worker.js").catch(() => {});
}
