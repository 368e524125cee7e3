// Starts the program: the calculation's module, the form, the decimal
// separator of the browser's languages, and the service worker that keeps
// the site for repeat visits and for use without a network. The form is
// shown once the page is marked ready (style.css): nothing painted before
// can compute.

import createCalc from "./calc.mjs";
import { Form } from "./form.js";
import { decimalSeparator } from "./separator.js";

// The calculation runs as WebAssembly. Where the browser has none (switched
// off, or a JavaScript engine without a compiler, as Chromium's
// --jitless), the notice of a page that cannot start names that instead of
// JavaScript, which its markup names for a page whose script does not run.
if (typeof WebAssembly !== "object") {
  document.getElementById("NeedsServer").textContent = "Das Programm kann hier nicht starten: Es braucht "
    + "WebAssembly, das Ihr Browser auf dieser Seite nicht bereitstellt. Schalten Sie WebAssembly für diese "
    + "Seite ein oder öffnen Sie sie in einem anderen Browser.";
} else {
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
}
