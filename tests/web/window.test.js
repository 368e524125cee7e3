// The page as the desktop window's test sees the window: the views, the
// calculations with their written-back texts, the reset, the errors, the
// focus and the tab order, all through accessible roles and names.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { fill, forEachEngine, hold, nextFrame, openPage, press, role } from "./browser.js";
import { widgets } from "./form_file.js";

const FIELDS = ["E_v1", "E_v2", "E_L1", "E_L2", "E_w", "E_t"];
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
// The buttons by their accessible names; the start test checks that each
// name finds its button (a query of Firefox's accessibility tree costs
// a third of a second, one by id nothing).
const BUTTONS = { "Rechnen": "#Rechnen", "Neue Werte": "#Clear", "Ende": "#Ende", "OK": "#ErrorOk" };

// What Rechnen does, as the window's test has it too (tests/form_rows.txt):
// { name, locale, texts, fields, view, box } with box null where no error
// box opens.
const VIEWS = { "result view": RESULT_VIEW, "no-overtaking view": NO_OVERTAKING_VIEW };
const unescapeRow = (text) => text.replace(/\\u([0-9a-fA-F]{4})|\\/g, (escape, unit) => {
  assert.ok(unit, `a lone backslash in ${text}`);
  return String.fromCharCode(parseInt(unit, 16));
});
const ROWS = readFileSync(new URL("../form_rows.txt", import.meta.url), "utf8").split("\n")
  .filter((line) => line !== "" && !line.startsWith("#"))
  .map((line) => {
    const columns = line.split("\t");
    assert.equal(columns.length, 6, line);
    const [name, locale, inputs, fields, view, box] = columns;
    assert.ok(view in VIEWS, line);
    return { name: unescapeRow(name), locale, texts: inputs.split("|").map(unescapeRow), fields: unescapeRow(fields),
      view: VIEWS[view], box: box === "-" ? null : unescapeRow(box) };
  });
const CALCULATIONS = ROWS.filter((row) => row.box === null);
const FAULTS = ROWS.filter((row) => row.box !== null);

forEachEngine((engine) => {
  // The page of one case, with what the window's test reads of the window.
  async function form(locale = "de-DE") {
    const opened = await openPage(engine, engine.url, { locale });
    const { page } = opened;
    const button = (name) => ({ click: () => page.click(BUTTONS[name]) });
    return {
      ...opened,
      button,
      // The first fields' texts replaced.
      async enter(texts) {
        for (let i = 0; i < texts.length; i++) await fill(page, `#${FIELDS[i]}`, texts[i]);
      },
      // Hidden fields too: the window's test reads their texts as well.
      async fields() {
        return page.evaluate((ids) => ids.map((id) => document.getElementById(id).value).join("|"), FIELDS);
      },
      // The shown controls of the window test's view.
      async view() {
        return page.evaluate(() => ["Rechnen", "Clear", "Ende", "Panel1", "Label8", "Label9", "E_w", "E_t"]
          .filter((id) => document.getElementById(id).checkVisibility({ visibilityProperty: true })).join(" "));
      },
      async focused() {
        return page.evaluate(() => document.activeElement?.id ?? "");
      },
      // The text of the one element with this role.
      async text(roleName) {
        return page.$eval(`::-p-aria([role="${roleName}"])`, (element) => element.textContent);
      },
      // OK pressed where the error box is open; done once the focus is back
      // where it was (the box's close event comes after the click).
      async dismissError() {
        if (!await page.$eval("#ErrorBox", (box) => box.open)) return;
        await button("OK").click();
        await page.waitForFunction(() => document.activeElement?.id === "Clear");
      },
      // Keys typed at the end of a field's text, as a user types them.
      async typeAtEnd(id, keys) {
        await page.$eval(`#${id}`, (field) => {
          field.focus();
          field.setSelectionRange(field.value.length, field.value.length);
        });
        for (const key of keys) await press(page, key);
      },
      async close() {
        assert.deepEqual(opened.problems, []);
        await opened.close();
      },
    };
  }

  describe("start", () => {
    test("start values, entry view, title, accessible names", async () => {
      const f = await form();
      assert.equal(await f.fields(), "100|105|15|15||");
      // The window's start values, from its form file.
      assert.equal(await f.fields(), FIELDS.map((id) => widgets.get(id).text).join("|"));
      assert.equal(await f.view(), ENTRY_VIEW);
      assert.equal(await f.page.title(), "Form1");
      assert.equal(await f.page.$eval("html", (html) => html.lang), "de");
      // As in the window, typing goes to E_v1 from the start.
      assert.equal(await f.focused(), "E_v1");
      const named = async (roleName, name) => Promise.all((await f.page.$$(role(roleName, name)))
        .map((element) => element.evaluate((e) => `#${e.id}`)));
      for (let i = 0; i < FIELD_NAMES.length; i++) {
        assert.deepEqual(await named("textbox", FIELD_NAMES[i]), [`#${FIELDS[i]}`], FIELD_NAMES[i]);
      }
      for (const name of ["Rechnen", "Ende"]) assert.deepEqual(await named("button", name), [BUTTONS[name]], name);
      await f.button("Rechnen").click();
      assert.deepEqual(await named("button", "Neue Werte"), [BUTTONS["Neue Werte"]]);
      await f.button("Neue Werte").click();
      await f.enter(["abc"]);
      await f.button("Rechnen").click();
      assert.deepEqual(await named("dialog", "ueberholen"), ["#ErrorBox"]);
      assert.deepEqual(await named("button", "OK"), [BUTTONS.OK]);
      await f.close();
    });
  });

  describe("Rechnen", () => {
    for (const { name, locale, texts, fields: fieldsAfter, view: viewAfter } of CALCULATIONS) {
      test(name, async () => {
        const f = await form(locale);
        await f.enter(texts);
        await f.button("Rechnen").click();
        assert.equal(await f.view(), viewAfter);
        assert.equal(await f.fields(), fieldsAfter);
        assert.equal(await f.page.$eval("#ErrorBox", (box) => box.open), false);
        await f.close();
      });
    }

    // The status region's text after Rechnen; after an exchange it names
    // the written-back texts first, each after its field's accessible name.
    const announcementRows = [
      ["results", ["100", "105", "15", "15"], "Überholweg in m : 2782,50, Überholzeit in s : 95,40"],
      ["exchange, then the results", ["150", "105", "20", "15"],
        `${FIELD_NAMES[0]} 105, ${FIELD_NAMES[1]} 150, ${FIELD_NAMES[2]} 15, ${FIELD_NAMES[3]} 20, `
        + "Überholweg in m : 541,67, Überholzeit in s : 13,00"],
      ["exchange, then an error: nothing, the box is heard", ["5E-324", "0", "1", "2"], ""],
      ["no overtaking: the notice alone", ["50", "50"], ""],
    ];
    for (const [name, texts, announced] of announcementRows) {
      test(`announced: ${name}`, async () => {
        const f = await form();
        await f.enter(texts);
        await f.button("Rechnen").click();
        assert.equal(await f.page.$eval("#Results", (status) => status.textContent), announced);
        await f.dismissError();
        if (announced) assert.equal(await f.text("status"), announced);
        if (texts[0] === texts[1]) assert.equal(await f.text("alert"), NOTICE);
        await f.button("Neue Werte").click();
        assert.equal(await f.text("status"), "");
        await f.close();
      });
    }
  });

  // An edit of an input after Rechnen takes the results away, as Neue
  // Werte does, and leaves the rest; nothing else does.
  describe("results out of date", () => {
    const rows = [
      ["a digit typed into E_v2", [], "E_v2", ["0"], "100|1050|15|15| | ", RESULT_VIEW],
      ["Backspace in E_v1 after an exchange", ["105", "100", "15", "20"], "E_v1", ["Backspace"],
        "10|105|20|15| | ", RESULT_VIEW],
      ["E_L2 typed into after no overtaking: the result rows are back", ["50", "50", "10", "10"], "E_L2",
        ["2"], "50|50|10|102| | ", RESULT_VIEW],
      ["E_v1 typed into after the error box", ["abc"], "E_v1", ["d"], "abcd|105|15|15| | ", RESULT_VIEW],
      ["typing into E_w changes nothing", [], "E_w", ["9"], "100|105|15|15|2782,509|95,40", RESULT_VIEW],
      ["an edit before Rechnen changes nothing", [], "E_v1", ["0"], "1000|105|15|15||", ENTRY_VIEW],
    ];
    for (const [name, texts, id, keys, fieldsAfter, viewAfter] of rows) {
      test(name, async () => {
        const f = await form();
        await f.enter(texts);
        if (!fieldsAfter.endsWith("||")) {
          await f.button("Rechnen").click();
          await f.dismissError();
        }
        const announced = await f.page.$eval("#Results", (status) => status.textContent);
        await f.typeAtEnd(id, keys);
        assert.equal(await f.fields(), fieldsAfter);
        assert.equal(await f.view(), viewAfter);
        assert.equal(await f.page.$eval("#Results", (status) => status.textContent),
          id === "E_w" ? announced : "");
        await f.close();
      });
    }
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
        if (await f.page.$eval("#ErrorBox", (box) => box.open)) await f.button("OK").click();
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
    for (const { name, locale, texts, fields: fieldsAfter, view: viewAfter, box: message } of FAULTS) {
      test(name, async () => {
        const f = await form(locale);
        await f.enter(texts);
        await f.button("Rechnen").click();
        const box = await f.page.waitForSelector("#ErrorBox[open]");
        assert.equal(await f.page.$eval("#ErrorText", (text) => text.textContent), message);
        assert.equal(await f.focused(), "ErrorBox");
        await f.button("OK").click();
        assert.equal(await box.evaluate((dialog) => dialog.open), false);
        assert.equal(await f.view(), viewAfter);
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
        await f.page.focus("#E_v1");
        const forward = [await f.focused()];
        for (let i = 1; i < cycle.length; i++) {
          await press(f.page, "Tab");
          forward.push(await f.focused());
        }
        assert.deepEqual(forward, cycle);
        const backward = [await f.focused()];
        for (let i = 1; i < cycle.length; i++) {
          await press(f.page, "Shift+Tab");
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
      ["conversion error, Enter on the box, Space", ["abc"], ["click", "Enter", "Space"],
        [`${RESULT_VIEW} @ErrorBox`, `${RESULT_VIEW} @Clear`, `${ENTRY_VIEW} @Rechnen`]],
      ["conversion error, Space on the box", ["abc"], ["click", "Space"],
        [`${RESULT_VIEW} @ErrorBox`, `${RESULT_VIEW} @Clear`]],
      ["conversion error, Escape", ["abc"], ["click", "Escape"],
        [`${RESULT_VIEW} @ErrorBox`, `${RESULT_VIEW} @Clear`]],
      ["conversion error, Tab to OK, Enter", ["abc"], ["click", "Tab", "Enter"],
        [`${RESULT_VIEW} @ErrorBox`, `${RESULT_VIEW} @ErrorOk`, `${RESULT_VIEW} @Clear`]],
      ["conversion error, a held Enter on Rechnen leaves the box open", ["abc"], ["Tab", "Tab", "Tab", "Tab", "hold Enter"],
        [`${ENTRY_VIEW} @E_v2`, `${ENTRY_VIEW} @E_L1`, `${ENTRY_VIEW} @E_L2`, `${ENTRY_VIEW} @Rechnen`,
          `${RESULT_VIEW} @ErrorBox`]],
      ["Enter goes from field to field and on to Rechnen, which it does not press", ["100"],
        ["Enter", "Enter", "Enter", "Enter"],
        [`${ENTRY_VIEW} @E_v2`, `${ENTRY_VIEW} @E_L1`, `${ENTRY_VIEW} @E_L2`, `${ENTRY_VIEW} @Rechnen`]],
      ["Enter from E_L2 after the results goes to Neue Werte", ["100"], ["click", "Shift+Tab", "Enter"],
        [`${RESULT_VIEW} @Clear`, `${RESULT_VIEW} @E_L2`, `${RESULT_VIEW} @Clear`]],
      ["a held Enter in a field goes on once", ["100"], ["hold Enter"], [`${ENTRY_VIEW} @E_v2`]],
    ];
    for (const [name, texts, actions, states] of focusRows) {
      test(`focus, ${name}`, async () => {
        const f = await form();
        await f.enter(texts);
        await f.page.focus("#E_v1");
        const seen = [];
        for (const action of actions) {
          if (action === "click") {
            await f.button("Rechnen").click();
          } else if (action.startsWith("hold ")) {
            await hold(f.page, action.slice(5));
          } else {
            await press(f.page, action);
          }
          await nextFrame(f.page);
          seen.push(`${await f.view()} @${await f.focused()}`);
        }
        assert.deepEqual(seen, states);
        await f.close();
      });
    }

    // A key press that began on Rechnen never presses Neue Werte, which
    // takes Rechnen's place and the focus; a fresh press there does. From
    // Rechnen focused, or (click) after a click on it, with Neue Werte focused.
    const START = "100|105|15|15| | ";
    const RESULTS = "100|105|15|15|2782,50|95,40";
    const pressRows = [
      ["double Enter: the second press is a fresh one on Neue Werte", "Rechnen", ["Enter", "Enter"],
        [`${RESULT_VIEW} @Clear ${RESULTS}`, `${ENTRY_VIEW} @Rechnen ${START}`]],
      ["held Enter on Rechnen computes once", "Rechnen", ["hold Enter"], [`${RESULT_VIEW} @Clear ${RESULTS}`]],
      ["a fresh Enter on Neue Werte resets", "click", ["Enter"], [`${ENTRY_VIEW} @Rechnen ${START}`]],
      ["held Enter on Neue Werte resets once", "click", ["hold Enter"], [`${ENTRY_VIEW} @Rechnen ${START}`]],
      ["held Space on Rechnen computes once", "Rechnen", ["hold Space"], [`${RESULT_VIEW} @Clear ${RESULTS}`]],
      ["a fresh Space on Neue Werte resets", "click", ["Space"], [`${ENTRY_VIEW} @Rechnen ${START}`]],
      ["held Space on Neue Werte resets once", "click", ["hold Space"], [`${ENTRY_VIEW} @Rechnen ${START}`]],
      ["a Space pressed on Rechnen and let go on Neue Werte does nothing there", "Rechnen",
        ["down Space", "Enter", "up Space"],
        [`${ENTRY_VIEW} @Rechnen 100|105|15|15||`, `${RESULT_VIEW} @Clear ${RESULTS}`,
          `${RESULT_VIEW} @Clear ${RESULTS}`]],
    ];
    for (const [name, start, actions, states] of pressRows) {
      test(`keys, ${name}`, async () => {
        const f = await form();
        if (start === "click") {
          await f.button("Rechnen").click();
          await f.page.focus("#Clear");
        } else {
          await f.page.focus("#Rechnen");
        }
        const seen = [];
        for (const action of actions) {
          const [verb, key] = action.split(" ");
          if (verb === "hold") await hold(f.page, key);
          else if (verb === "down") await f.page.keyboard.down(" ");
          else if (verb === "up") await f.page.keyboard.up(" ");
          else await press(f.page, action);
          await nextFrame(f.page);
          seen.push(`${await f.view()} @${await f.focused()} ${await f.fields()}`);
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
        // A second document in the tab's history: a page may close a tab
        // that holds only itself.
        await f.page.goto(`${engine.url}?again`);
        await f.page.waitForSelector("html[data-ready]");
        await f.page.waitForFunction(() => history.length > 1);
        if (texts.length) {
          await f.enter(texts);
          await f.button("Rechnen").click();
        }
        await f.button("Ende").click();
        assert.equal(await f.page.$eval("#Ended", (notice) => notice.checkVisibility() && notice.textContent),
          "Das Programm ist beendet. Neu laden startet es wieder.");
        // Heard as it appears.
        assert.equal(await f.text("alert"), "Das Programm ist beendet. Neu laden startet es wieder.");
        assert.equal(await f.page.$("::-p-aria([role=\"button\"])"), null);
        assert.equal(await f.page.$("::-p-aria([role=\"textbox\"])"), null);
        // Ended at a glance: the form gone, the notice alone over the whole page.
        assert.equal(await f.page.$eval("#Form1", (form) => form.checkVisibility()), false);
        assert.deepEqual(await f.page.$eval("#Ended", (notice) => {
          const r = notice.getBoundingClientRect();
          return [r.left, r.top, r.width >= innerWidth, r.height >= innerHeight];
        }), [0, 0, true, true]);
        await f.page.reload();
        await f.page.waitForSelector("html[data-ready]");
        assert.equal(await f.view(), ENTRY_VIEW);
        await f.close();
      });
    }

    test("a window the page opened closes", async () => {
      const f = await form();
      const [popup] = await Promise.all([
        new Promise((resolve) => f.page.once("popup", resolve)),
        f.page.evaluate((url) => { window.open(url, "_blank", "popup"); }, engine.url),
      ]);
      await popup.waitForSelector("html[data-ready]");
      const closed = new Promise((resolve) => popup.once("close", resolve));
      // The click's own completion may be cut off by the close it causes.
      await Promise.all([closed, popup.click(BUTTONS.Ende).catch(() => {})]);
      assert.equal(popup.isClosed(), true);
      await f.close();
    });
  });
});
