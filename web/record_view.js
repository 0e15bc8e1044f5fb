// SPDX-License-Identifier: GPL-3.0-or-later
// A record drawn as the desktop's housekeeping windows: one panel per window
// from /api/layout, its fields in the window's groups ("Voltage/BCR in" is
// the field "BCR in" of the group "Voltage"), and the message window's lines.
// A field whose text changed with the last block is marked for a moment.

function splitName(field) {
  if (field.group !== undefined) return [field.group, field.label ?? field.name];
  const at = field.name.indexOf("/");
  return at < 0 ? ["", field.name] : [field.name.slice(0, at), field.name.slice(at + 1)];
}

export function buildWindows(container, messageList, layout) {
  const panels = layout.windows.map((win) => {
    const panel = document.createElement("section");
    panel.className = "window";
    const title = document.createElement("h2");
    title.textContent = win.title;
    panel.append(title);
    let group = null;
    let groupName = null;
    for (const field of win.fields) {
      const [name, label] = splitName(field);
      if (group === null || name !== groupName) {
        group = document.createElement("fieldset");
        group.className = "group";
        if (name) {
          const legend = document.createElement("legend");
          legend.textContent = name;
          group.append(legend);
        }
        panel.append(group);
        groupName = name;
      }
      const row = document.createElement("div");
      row.className = "field";
      const caption = document.createElement("span");
      caption.className = "label";
      caption.textContent = label;
      const value = document.createElement("output");
      value.className = "value";
      value.dataset.window = win.title;
      value.dataset.field = field.name;
      row.append(caption, value);
      group.append(row);
    }
    return panel;
  });
  container.replaceChildren(...panels);
  const lines = [];
  for (let i = 0; i < (layout.message_lines || 8); ++i) {
    const line = document.createElement("li");
    line.dataset.line = String(i);
    lines.push(line);
  }
  messageList.replaceChildren(...lines);
}

function setText(element, text, markChanges) {
  if (element.textContent === text) return;
  element.textContent = text;
  if (!markChanges) return;
  element.classList.remove("changed");
  void element.offsetWidth; // starts the mark's animation again
  element.classList.add("changed");
  element.addEventListener("animationend", () => element.classList.remove("changed"), { once: true });
}

export function showRecord(container, messageList, rec, markChanges) {
  for (const value of container.querySelectorAll("output.value")) {
    const text = rec.fields[value.dataset.field];
    setText(value, text === undefined ? "" : String(text), markChanges);
  }
  const lines = messageList.children;
  for (let i = 0; i < lines.length; ++i) {
    setText(lines[i], rec.message[i] ?? "", markChanges);
  }
}
