// The page as the desktop window's test sees the window: the views, the
// calculations with their written-back texts, the reset, the errors, the
// focus and the tab order, all through accessible roles and names.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { openPage, sharedSiteAndBrowser } from "./browser.js";

const FIELD_NAMES = [
  "Geschwindigkeit in km / h : Fahrzeug 1, langsamer",
  "Geschwindigkeit in km / h : Fahrzeug 2, schneller",
  "Fahrzeuglänge in m : Fahrzeug 1, langsamer",
  "Fahrzeuglänge in m : Fahrzeug 2, schneller",
  "Überholweg in m :",
  "Überholzeit in s :",
];
const NOTICE = "Kein Überholen möglich !";
const ENTRY_VIEW = "Rechnen Ende Label8 Label9 E_w E_t";
const RESULT_VIEW = "Clear Ende Label8 Label9 E_w E_t";
const NO_OVERTAKING_VIEW = "Clear Ende Panel1";

const shared = sharedSiteAndBrowser();

// The page of one case, with what the window's test reads of the window.
async function form(locale = "de-DE") {
  const opened = await openPage(shared.browser, shared.server.url, { locale });
  const { page } = opened;
  // Hidden fields too: the window's test reads their texts as well.
  const field = (i) => page.getByRole("textbox", { name: FIELD_NAMES[i], exact: true, includeHidden: true });
  const button = (name) => page.getByRole("button", { name, exact: true });
  return {
    ...opened,
    field,
    button,
    async enter(texts) {
      for (let i = 0; i < texts.length; i++) await field(i).fill(texts[i]);
    },
    async fields() {
      const texts = [];
      for (let i = 0; i < FIELD_NAMES.length; i++) {
        texts.push(await field(i).inputValue());
      }
      return texts.join("|");
    },
    // The shown controls of the window test's view, by role and name.
    async view() {
      const shown = [];
      const controls = [
        ["Rechnen", button("Rechnen")], ["Clear", button("Neue Werte")], ["Ende", button("Ende")],
        ["Panel1", page.getByRole("alert").filter({ hasText: NOTICE })],
        ["Label8", page.getByText("Überholzeit in s :", { exact: true })],
        ["Label9", page.getByText("Überholweg in m :", { exact: true })],
        ["E_w", field(4)], ["E_t", field(5)],
      ];
      for (const [name, locator] of controls) if (await locator.isVisible()) shown.push(name);
      return shown.join(" ");
    },
    async focused() {
      return page.evaluate(() => document.activeElement?.id ?? "");
    },
    async close() {
      assert.deepEqual(opened.problems, []);
      await opened.context.close();
    },
  };
}

describe("start", () => {
  test("start values, entry view, title, names", async () => {
    const f = await form();
    assert.equal(await f.fields(), "100|105|15|15||");
    assert.equal(await f.view(), ENTRY_VIEW);
    assert.equal(await f.page.title(), "Form1");
    assert.equal(await f.page.getAttribute("html", "lang"), "de");
    for (let i = 0; i < FIELD_NAMES.length; i++) assert.equal(await f.field(i).count(), 1, FIELD_NAMES[i]);
    await f.close();
  });
});

const CALCULATIONS = [
  ["start values", ["100", "105", "15", "15"], "100|105|15|15|2782,50|95,40", RESULT_VIEW],
  ["faster first, exchanged", ["105", "100", "15", "20"], "100|105|20|15|2887,50|99,00", RESULT_VIEW],
  ["fractional length", ["80", "100", "18", "4,5"], "80|100|18|4,5|562,50|20,25", RESULT_VIEW],
  ["exchange written back in general format", ["120", "100", "7,5", "16,5"],
    "100|120|16,5|7,5|804,00|24,12", RESULT_VIEW],
  ["zero speed", ["0", "100", "5", "5"], "0|100|5|5|60,00|2,16", RESULT_VIEW],
  ["equal speeds", ["50", "50", "10", "10"], "50|50|10|10||", NO_OVERTAKING_VIEW],
  ["4,50 written back as 4,5", ["105", "100", "4,50", "15"], "100|105|15|4,5|2562,00|87,84", RESULT_VIEW],
  ["100 and 100,0 are equal", ["100", "100,0", "15", "15"], "100|100,0|15|15||", NO_OVERTAKING_VIEW],
  ["blanks, sign and exponent kept as typed", [" +1E2 ", "105", "15", "15"],
    " +1E2 |105|15|15|2782,50|95,40", RESULT_VIEW],
  ["result fields are not read", ["100", "105", "15", "15", "abc", "<b>"],
    "100|105|15|15|2782,50|95,40", RESULT_VIEW],
  ["result fields hidden as typed", ["50", "50", "10", "10", "abc", "x"], "50|50|10|10|abc|x",
    NO_OVERTAKING_VIEW],
];

describe("Rechnen", () => {
  const rows = [
    ...CALCULATIONS.map(([name, texts, fields, view]) => [`${name}, comma`, "de-DE", texts, fields, view]),
    ...CALCULATIONS.map(([name, texts, fields, view]) => [`${name}, dot`, "en-US",
      texts.map((t) => t.replaceAll(",", ".")), fields.replaceAll(",", "."), view]),
    ["fractional length, Arabic separator", "ar-EG", ["80", "100", "18", "4\u066b5"],
      "80|100|18|4\u066b5|562\u066b50|20\u066b25", RESULT_VIEW],
  ];
  for (const [name, locale, texts, fieldsAfter, viewAfter] of rows) {
    test(name, async () => {
      const f = await form(locale);
      await f.enter(texts);
      await f.button("Rechnen").click();
      assert.equal(await f.view(), viewAfter);
      assert.equal(await f.fields(), fieldsAfter);
      assert.equal(await f.page.getByRole("alertdialog").count(), 0);
      await f.close();
    });
  }

  test("the notice is an alert and the results are announced", async () => {
    const f = await form();
    await f.button("Rechnen").click();
    assert.equal(await f.page.getByRole("status").textContent(),
      "Überholweg in m : 2782,50, Überholzeit in s : 95,40");
    await f.button("Neue Werte").click();
    assert.equal(await f.page.getByRole("status").textContent(), "");
    await f.enter(["50", "50"]);
    await f.button("Rechnen").click();
    assert.equal(await f.page.getByRole("alert").textContent(), NOTICE);
    await f.close();
  });
});

describe("Neue Werte", () => {
  const rows = [
    ["from the result view", ["100", "105", "15", "15"], RESULT_VIEW],
    ["after an exchange", ["105", "100", "15", "20"], RESULT_VIEW],
    ["from the no-overtaking view", ["50", "50", "10", "10"], NO_OVERTAKING_VIEW],
    ["after a conversion error", ["abc", "x", "y", "z"], RESULT_VIEW],
    ["after typing into the results", ["50", "50", "10", "10", "abc", "def"], NO_OVERTAKING_VIEW],
  ];
  for (const [name, texts, viewBefore] of rows) {
    test(name, async () => {
      const f = await form();
      await f.enter(texts);
      await f.button("Rechnen").click();
      const box = f.page.getByRole("alertdialog");
      if (await box.isVisible()) await box.getByRole("button", { name: "OK" }).click();
      assert.equal(await f.view(), viewBefore);
      await f.button("Neue Werte").click();
      assert.equal(await f.view(), ENTRY_VIEW);
      // One blank in each result field, where the start had none.
      assert.equal(await f.fields(), "100|105|15|15| | ");
      await f.button("Rechnen").click();
      assert.equal(await f.fields(), "100|105|15|15|2782,50|95,40");
      assert.equal(await f.view(), RESULT_VIEW);
      await f.close();
    });
  }
});

describe("errors", () => {
  const rows = [
    ["letters in E_v1", ["abc", "105", "15", "15"], "'\u2068abc\u2069' ist kein gültiger Gleitkommawert.",
      "abc|105|15|15||"],
    ["dot with a comma separator, lengths not examined", ["100", "12.5", "x", "y"],
      "'\u206812.5\u2069' ist kein gültiger Gleitkommawert.", "100|12.5|x|y||"],
    ["empty E_L2", ["100", "105", "15", ""], "'\u2068\u2069' ist kein gültiger Gleitkommawert.", "100|105|15|||"],
    ["blanks named in the message", ["100", "105", " 1 5 ", "15"],
      "'\u2068 1 5 \u2069' ist kein gültiger Gleitkommawert.", "100|105| 1 5 |15||"],
    ["beyond binary64, rest not examined", ["1E400", "105", "x", "15"], "Gleitkommaüberlauf.",
      "1E400|105|x|15||"],
    ["equal in m/s after an exchange, written back", ["5E-324", "0", "1", "2"],
      "Gleitkommadivision durch Null.", "0|4,94065645841247E-324|2|1||"],
    ["equal in m/s, no distance", ["0", "5E-324", "0", "0"], "Ungültige Gleitkommaoperation.",
      "0|5E-324|0|0||"],
    ["bold markup", ["<b>x</b>", "105", "15", "15"], "'\u2068<b>x</b>\u2069' ist kein gültiger Gleitkommawert.",
      "<b>x</b>|105|15|15||"],
    ["Hebrew cannot turn the sentence right-to-left", ["\u05e9\u05dc\u05d5\u05dd", "105", "15", "15"],
      "'\u2068\u05e9\u05dc\u05d5\u05dd\u2069' ist kein gültiger Gleitkommawert.",
      "\u05e9\u05dc\u05d5\u05dd|105|15|15||"],
    ["right-to-left override cannot mirror the sentence", ["\u202e12", "105", "15", "15"],
      "'\u2068\u202e12\u2069' ist kein gültiger Gleitkommawert.", "\u202e12|105|15|15||"],
    ["image markup", ["100", "<img src=\"file:///nonexistent/x.png\">", "15", "15"],
      "'\u2068<img src=\"file:///nonexistent/x.png\">\u2069' ist kein gültiger Gleitkommawert.",
      "100|<img src=\"file:///nonexistent/x.png\">|15|15||"],
  ];
  for (const [name, texts, message, fieldsAfter] of rows) {
    test(name, async () => {
      const f = await form();
      await f.enter(texts);
      await f.button("Rechnen").click();
      const box = f.page.getByRole("alertdialog", { name: "ueberholen", exact: true });
      await box.waitFor();
      assert.equal(await f.page.locator("#ErrorText").textContent(), message);
      assert.equal(await box.evaluate((dialog) => document.getElementById(dialog.getAttribute("aria-describedby")).textContent), message);
      assert.equal(await f.focused(), "ErrorOk");
      await box.getByRole("button", { name: "OK" }).click();
      assert.equal(await box.isVisible(), false);
      assert.equal(await f.view(), RESULT_VIEW);
      assert.equal(await f.fields(), fieldsAfter);
      // The box has gone: the form takes input again.
      await f.button("Neue Werte").click();
      assert.equal(await f.view(), ENTRY_VIEW);
      await f.close();
    });
  }
});

describe("keyboard", () => {
  const tabRows = [
    ["entry view", [], ["E_v1", "E_v2", "E_L1", "E_L2", "Rechnen", "Ende", "E_w", "E_t"]],
    ["result view", ["100"], ["E_v1", "E_v2", "E_L1", "E_L2", "Clear", "Ende", "E_w", "E_t"]],
    ["no-overtaking view", ["50", "50"], ["E_v1", "E_v2", "E_L1", "E_L2", "Clear", "Ende"]],
  ];
  for (const [name, texts, cycle] of tabRows) {
    test(`tab order, ${name}`, async () => {
      const f = await form();
      if (texts.length) {
        await f.enter(texts);
        await f.button("Rechnen").click();
      }
      await f.field(0).focus();
      const forward = [await f.focused()];
      for (let i = 1; i < cycle.length; i++) {
        await f.page.keyboard.press("Tab");
        forward.push(await f.focused());
      }
      assert.deepEqual(forward, cycle);
      const backward = [await f.focused()];
      for (let i = 1; i < cycle.length; i++) {
        await f.page.keyboard.press("Shift+Tab");
        backward.push(await f.focused());
      }
      assert.deepEqual(backward, [...cycle].reverse());
      await f.close();
    });
  }

  // When the focused button hides, the focus goes to the button that takes
  // its place.
  const focusRows = [
    ["click Rechnen, Space, Space", ["100"], ["click", "Space", "Space"],
      [`${RESULT_VIEW} @Clear`, `${ENTRY_VIEW} @Rechnen`, `${RESULT_VIEW} @Clear`]],
    ["Tab x4, Space, Space", ["100"], ["Tab", "Tab", "Tab", "Tab", "Space", "Space"],
      [`${ENTRY_VIEW} @E_v2`, `${ENTRY_VIEW} @E_L1`, `${ENTRY_VIEW} @E_L2`, `${ENTRY_VIEW} @Rechnen`,
        `${RESULT_VIEW} @Clear`, `${ENTRY_VIEW} @Rechnen`]],
    ["no overtaking, Tab x4, Space, Space", ["50", "50"], ["Tab", "Tab", "Tab", "Tab", "Space", "Space"],
      [`${ENTRY_VIEW} @E_v2`, `${ENTRY_VIEW} @E_L1`, `${ENTRY_VIEW} @E_L2`, `${ENTRY_VIEW} @Rechnen`,
        `${NO_OVERTAKING_VIEW} @Clear`, `${ENTRY_VIEW} @Rechnen`]],
    ["conversion error, Enter on OK, Space", ["abc"], ["click", "Enter", "Space"],
      [`${RESULT_VIEW} @ErrorOk`, `${RESULT_VIEW} @Clear`, `${ENTRY_VIEW} @Rechnen`]],
    ["conversion error, Escape", ["abc"], ["click", "Escape"],
      [`${RESULT_VIEW} @ErrorOk`, `${RESULT_VIEW} @Clear`]],
    ["Enter in a field does nothing", ["100"], ["Enter", "Escape"],
      [`${ENTRY_VIEW} @E_v1`, `${ENTRY_VIEW} @E_v1`]],
  ];
  for (const [name, texts, actions, states] of focusRows) {
    test(`focus, ${name}`, async () => {
      const f = await form();
      await f.enter(texts);
      await f.field(0).focus();
      const seen = [];
      for (const action of actions) {
        if (action === "click") {
          await f.button("Rechnen").click();
        } else {
          await f.page.keyboard.press(action);
        }
        await f.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
        seen.push(`${await f.view()} @${await f.focused()}`);
      }
      assert.deepEqual(seen, states);
      await f.close();
    });
  }
});

describe("Ende", () => {
  for (const [name, texts] of [["entry view", []], ["result view", ["100"]], ["no-overtaking view", ["50", "50"]]]) {
    test(`a page that may not close itself ends in place, ${name}`, async () => {
      const f = await form();
      if (texts.length) {
        await f.enter(texts);
        await f.button("Rechnen").click();
      }
      await f.button("Ende").click();
      assert.equal(await f.page.getByText("Das Programm ist beendet. Neu laden startet es wieder.").isVisible(), true);
      assert.equal(await f.page.getByRole("button").count(), 0);
      assert.equal(await f.page.getByRole("textbox").count(), 0);
      assert.equal(await f.page.evaluate(() => document.getElementById("Form1").inert), true);
      await f.page.reload();
      await f.page.waitForSelector("html[data-ready]", { state: "attached" });
      assert.equal(await f.view(), ENTRY_VIEW);
      await f.close();
    });
  }

  test("a window the page opened closes", async () => {
    const f = await form();
    const [popup] = await Promise.all([
      f.context.waitForEvent("page"),
      f.page.evaluate((url) => { window.open(url, "_blank", "popup"); }, shared.server.url),
    ]);
    await popup.waitForSelector("html[data-ready]", { state: "attached" });
    // The click's own completion may be cut off by the close it causes.
    await Promise.all([
      popup.waitForEvent("close"),
      popup.getByRole("button", { name: "Ende" }).click().catch((error) => {
        if (!/has been closed/.test(error.message)) throw error;
      }),
    ]);
    assert.equal(popup.isClosed(), true);
    await f.close();
  });
});
