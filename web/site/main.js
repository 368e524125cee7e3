// Starts the program: the calculation's module, the form, the decimal
// separator of the browser's languages, and the service worker that keeps
// the site for repeat visits and for use without a network. The form is
// shown once the page is marked ready (style.css): nothing painted before
// can compute.

import createCalc from "./calc.mjs";
import { Form } from "./form.js";
import { decimalSeparator } from "./separator.js";

const form = new Form(await createCalc());
document.documentElement.dataset.ready = "";
// Once shown: a hidden field takes no focus.
form.focusFirstField();
performance.mark("interactive");
setTimeout(decimalSeparator, 0);

// The single file has no manifest and no worker beside it: everything it
// needs is in the file.
if ("serviceWorker" in navigator && document.querySelector('link[rel="manifest"]')) {
  navigator.serviceWorker.register("service-worker.js").catch(() => {});
}
