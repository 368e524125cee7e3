// The window's form: its three buttons, the views they move it between and
// the fields' accessible names. Every number and every text shown comes
// from the calculation (`calc`, the library's bindings); this module only
// moves texts between the fields and the library.

import { showError } from "./error_box.js";
import { decimalSeparator } from "./separator.js";

const element = (id) => document.getElementById(id);

export class Form {
  constructor(calc) {
    this.calc = calc;
    this.ui = {};
    for (const id of ["E_v1", "E_v2", "E_L1", "E_L2", "E_w", "E_t", "Rechnen", "Clear",
      "Ende", "Panel1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7",
      "Label8", "Label9", "Results", "Form1", "Ended", "Caption_v1", "Caption_v2", "Caption_L1",
      "Caption_L2"]) {
      this.ui[id] = element(id);
    }
    this.inputs = [this.ui.E_v1, this.ui.E_v2, this.ui.E_L1, this.ui.E_L2];
    this.nameFields();
    this.ui.Rechnen.addEventListener("click", () => this.rechnenClick());
    this.ui.Clear.addEventListener("click", () => this.clearClick());
    this.ui.Ende.addEventListener("click", () => this.endeClick());
    this.ui.Form1.addEventListener("keydown", (event) => this.keyDown(event));
    for (const field of this.inputs) field.addEventListener("input", () => this.inputEdited());
    // Heard as it appears, as the notice of no overtaking is.
    this.ui.Ended.setAttribute("role", "alert");
  }

  // As in the window, typing goes to E_v1 from the start.
  focusFirstField() {
    this.ui.E_v1.focus();
  }

  // Names for assistive technology, from the captions a sighted user reads
  // beside and above each field: "Fahrzeuglänge in m : Fahrzeug 2, schneller".
  // The one-column layout shows the same name as each field's caption.
  nameFields() {
    const ui = this.ui;
    const vehicle1 = `${ui.Label2.textContent}, ${ui.Label6.textContent}`;
    const vehicle2 = `${ui.Label5.textContent}, ${ui.Label7.textContent}`;
    const speed = `${ui.Label3.textContent} `;
    const length = `${ui.Label4.textContent} `;
    for (const [field, caption, name] of [[ui.E_v1, ui.Caption_v1, speed + vehicle1],
      [ui.E_v2, ui.Caption_v2, speed + vehicle2], [ui.E_L1, ui.Caption_L1, length + vehicle1],
      [ui.E_L2, ui.Caption_L2, length + vehicle2]]) {
      field.setAttribute("aria-label", name);
      caption.textContent = name;
    }
    ui.E_w.setAttribute("aria-label", ui.Label9.textContent);
    ui.E_t.setAttribute("aria-label", ui.Label8.textContent);
  }

  // Enter in one of the four inputs goes on to the next control of the tab
  // order, as a phone's "next" key does. A held key repeats its keydown
  // wherever the focus has gone, so a repeat neither moves on nor presses a
  // button: Rechnen, hidden as it is pressed, gives the focus to Neue
  // Werte, which a repeat would press in turn, and so on. (A Space presses
  // a button on its keyup only after its keydown on that same button, in
  // both engines.)
  keyDown(event) {
    const ui = this.ui;
    const { key, target } = event;
    if (key !== "Enter" && key !== " ") return;
    if (event.repeat && (target === ui.Rechnen || target === ui.Clear)) {
      event.preventDefault();
      return;
    }
    if (key !== "Enter" || !this.inputs.includes(target) || event.isComposing
      || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    if (event.repeat) return;
    // The tab order's next control: the next input, after E_L2 the shown one
    // of Rechnen and Neue Werte.
    const next = [...this.inputs.slice(1), ui.Rechnen.hidden ? ui.Clear : ui.Rechnen];
    next[this.inputs.indexOf(target)].focus();
  }

  // An edit of an input after Rechnen leaves the results out of date:
  // they go as Neue Werte takes them, and the rest stays.
  inputEdited() {
    if (!this.ui.Rechnen.hidden) return;
    this.showEmptyResults();
  }

  // The result rows shown again, each field with one blank, nothing announced.
  showEmptyResults() {
    const ui = this.ui;
    ui.Panel1.hidden = true;
    for (const shown of [ui.Label8, ui.Label9, ui.E_w, ui.E_t]) shown.hidden = false;
    ui.E_w.value = " ";
    ui.E_t.value = " ";
    ui.Results.textContent = "";
  }

  // A text shown from its start, as the window shows it, whatever its length.
  static showText(field, text) {
    field.value = text;
    field.setSelectionRange(0, 0);
    field.scrollLeft = 0;
  }

  async rechnenClick() {
    const ui = this.ui;
    // Hiding the focused button would leave the focus nowhere.
    const hadFocus = document.activeElement === ui.Rechnen;
    ui.Rechnen.hidden = true;
    ui.Clear.hidden = false;
    if (hadFocus) ui.Clear.focus();
    ui.Results.textContent = "";

    // Every field shows the start of its text, as the window does: a typed
    // text longer than its field stays scrolled to its end in Firefox
    // (behind the error box too), while Chromium scrolls a field that loses
    // the focus back to its start.
    for (const field of [ui.E_v1, ui.E_v2, ui.E_L1, ui.E_L2, ui.E_w, ui.E_t]) field.scrollLeft = 0;
    const fields = this.inputs.map((field) => field.value);
    const result = this.calc.calculate(...fields, decimalSeparator());
    // What is heard with the results: first the written-back texts with
    // their fields' names. On an error the box is heard instead, as in the
    // window.
    const announced = [];
    if (result.texts) {
      this.inputs.forEach((field, i) => {
        Form.showText(field, result.texts[i]);
        announced.push(`${field.getAttribute("aria-label")} ${result.texts[i]}`);
      });
    }
    if (result.error !== undefined) {
      await showError(result.error);
      return;
    }
    if (!result.feasible) {
      ui.Panel1.hidden = false;
      for (const hidden of [ui.Label8, ui.Label9, ui.E_w, ui.E_t]) hidden.hidden = true;
      return;
    }
    Form.showText(ui.E_w, result.w);
    Form.showText(ui.E_t, result.t);
    announced.push(`${ui.Label9.textContent} ${result.w}`, `${ui.Label8.textContent} ${result.t}`);
    ui.Results.textContent = announced.join(", ");
  }

  clearClick() {
    const ui = this.ui;
    const hadFocus = document.activeElement === ui.Clear;
    ui.Rechnen.hidden = false;
    ui.Clear.hidden = true;
    if (hadFocus) ui.Rechnen.focus();
    // The start values, as the page's markup gives them.
    for (const field of this.inputs) field.value = field.defaultValue;
    this.showEmptyResults();
  }

  // A page may close only a window that a script opened, an installed
  // app's window or one with nothing to go back to; elsewhere the program
  // ends in place: the form goes and a notice alone says so, until a
  // reload starts it again.
  endeClick() {
    if (window.opener || history.length === 1 || matchMedia("(display-mode: standalone)").matches) {
      window.close();
    }
    const ui = this.ui;
    ui.Form1.hidden = true;
    ui.Ended.hidden = false;
  }
}
