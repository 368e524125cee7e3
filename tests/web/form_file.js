// The window's form file, ui/Unit1.ui, as the page's tests compare the page
// with it: the form's size and title, and each widget's kind, geometry and
// text. The widgets stand one level deep in the form, each with its
// properties before its end tag, as the designer writes them.
//   form      { width, height, title }
//   widgets   Map name -> { kind, x, y, width, height, text } in the file's order

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

const FILE = readFileSync(new URL("../../ui/Unit1.ui", import.meta.url), "utf8");

const ENTITIES = { lt: "<", gt: ">", amp: "&", quot: '"', apos: "'" };
const unescape = (text) => text.replace(/&(lt|gt|amp|quot|apos);/g, (_, name) => ENTITIES[name]);

// The properties of a widget that stand before `end` (its first child or
// its end tag).
function properties(name, start, end) {
  const body = FILE.slice(start, end);
  const rect = /<property name="geometry">\s*<rect>\s*<x>(\d+)<\/x>\s*<y>(\d+)<\/y>\s*<width>(\d+)<\/width>\s*<height>(\d+)<\/height>/
    .exec(body);
  assert.ok(rect, `${name} has no geometry in Unit1.ui`);
  const [x, y, width, height] = rect.slice(1).map(Number);
  const string = (property) => {
    const found = new RegExp(`<property name="${property}">\\s*<string[^>]*>([^<]*)</string>`).exec(body);
    return found ? unescape(found[1]) : "";
  };
  return { x, y, width, height, text: string("text"), title: string("windowTitle") };
}

const tags = [...FILE.matchAll(/<widget class="([^"]+)" name="([^"]+)">/g)];
assert.ok(tags.length > 1, "Unit1.ui holds no widgets");
const top = properties(tags[0][2], tags[0].index, tags[1].index);

export const form = { width: top.width, height: top.height, title: top.title };

export const widgets = new Map(tags.slice(1).map((tag) => {
  const start = tag.index + tag[0].length;
  const { x, y, width, height, text } = properties(tag[2], start, FILE.indexOf("</widget>", start));
  return [tag[2], { kind: tag[1], x, y, width, height, text }];
}));
