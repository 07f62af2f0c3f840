// The view's page: one tile per live node, drawn from the consoles the server sends, and the
// seat of the node clicked. Everything from a door is set as text, never as markup.
"use strict";

const ROWS = 25, COLUMNS = 80;
const tiles = new Map();  // id -> {element, cells, cursor}
let socket = null;
let seatedId = 0;

// The address carried the secret once; the cookie carries it from now on.
if (location.search) history.replaceState(null, "", "/");

function setState(text) { document.getElementById("state").textContent = text; }

function send(text) { if (socket && socket.readyState === WebSocket.OPEN) socket.send(text); }

function tileOf(id) {
  let tile = tiles.get(id);
  if (tile) return tile;
  const element = document.getElementById("tile").content.firstElementChild.cloneNode(true);
  element.dataset.id = id;
  const screen = element.querySelector(".screen");
  for (let row = 0; row < ROWS; ++row) {
    const div = document.createElement("div");
    div.className = "row";
    screen.appendChild(div);
  }
  element.addEventListener("click", (event) => {
    if (event.target.closest("button")) return;
    if (seatedId !== id) send("sit " + id);
  });
  // A button gives its key and lets the focus go, so what is typed next goes to the door too.
  element.querySelectorAll("button[data-key]").forEach((button) =>
    button.addEventListener("click", () => { send("key " + button.dataset.key); button.blur(); }));
  // A phone's keyboard gives no key events worth the name: what it types arrives as input.
  const typing = element.querySelector("input.typing");
  typing.addEventListener("input", () => {
    if (typing.value) send("text " + typing.value);
    typing.value = "";
  });
  element.querySelectorAll("button.leave").forEach((button) =>
    button.addEventListener("click", () => send("leave")));
  element.querySelector("button.take").addEventListener("click", () => {
    element.classList.remove("asking");
    send("take");
  });
  tile = {element, cells: new Uint8Array(ROWS * COLUMNS * 2), cursor: [1, 1, 0]};
  tiles.set(id, tile);
  document.getElementById("tiles").appendChild(element);
  document.getElementById("empty").hidden = true;
  return tile;
}

function drawRow(tile, row) {
  const div = tile.element.querySelector(".screen").children[row];
  const [cursorRow, cursorColumn, cursorShown] = tile.cursor;
  const spans = [];
  let text = "", classes = null;
  const flush = () => {
    if (!text) return;
    const span = document.createElement("span");
    span.className = classes;
    span.textContent = text;
    spans.push(span);
    text = "";
  };
  for (let column = 0; column < COLUMNS; ++column) {
    const at = (row * COLUMNS + column) * 2;
    const attr = tile.cells[at + 1];
    let cls = "f" + (attr & 15) + " b" + ((attr >> 4) & 7) + (attr & 128 ? " k" : "");
    if (cursorShown && seatedId === Number(tile.element.dataset.id) &&
        row === cursorRow - 1 && column === cursorColumn - 1) cls += " cur";
    if (cls !== classes) { flush(); classes = cls; }
    text += CP437[tile.cells[at]];
  }
  flush();
  div.replaceChildren(...spans);
}

function drawScreen(data) {
  const view = new DataView(data);
  const id = view.getUint16(1);
  const tile = tiles.get(id);
  if (!tile) return;
  const changed = new Set();
  const oldCursor = tile.cursor[0] - 1;
  tile.cursor = [view.getUint8(3), view.getUint8(4), view.getUint8(5)];
  if (oldCursor !== tile.cursor[0] - 1) { changed.add(oldCursor); changed.add(tile.cursor[0] - 1); }
  for (let at = 6; at + 4 <= data.byteLength;) {
    const offset = view.getUint16(at), count = view.getUint16(at + 2);
    at += 4;
    if (offset + count > ROWS * COLUMNS || at + count * 2 > data.byteLength) break;
    tile.cells.set(new Uint8Array(data, at, count * 2), offset * 2);
    for (let row = Math.floor(offset / COLUMNS); row <= Math.floor((offset + count - 1) / COLUMNS); ++row) changed.add(row);
    at += count * 2;
  }
  changed.add(tile.cursor[0] - 1);
  for (const row of changed) if (row >= 0 && row < ROWS) drawRow(tile, row);
}

function note(id, text) {
  const tile = tiles.get(id);
  if (tile) tile.element.querySelector(".note").textContent = text;
}

function seat(id) {
  for (const [other, tile] of tiles) {
    tile.element.classList.toggle("seated", other === id);
    if (other !== id) tile.element.classList.remove("asking");
  }
  seatedId = id;
  if (id) note(id, "You are at this node: the keyboard goes to the door.");
}

function event(message) {
  const id = message.id;
  switch (message.t) {
    case "hello":
      setState("Live.");
      break;
    case "node": {
      const fresh = !tiles.has(id);
      const tile = tileOf(id);
      const e = tile.element;
      e.querySelector(".node").textContent = "Node " + message.node;
      e.dataset.node = message.node;
      if (fresh) {  // the tiles in the nodes' order
        const sorted = [...tiles.values()].sort((a, b) => Number(a.element.dataset.node) - Number(b.element.dataset.node));
        for (const t of sorted) document.getElementById("tiles").appendChild(t.element);
      }
      e.querySelector(".caller").textContent = message.caller;
      e.querySelector(".left").textContent = message.left + " min left";
      e.querySelector(".doing").textContent = message.doing;
      e.querySelector(".holder").textContent = message.holder ? "Seat held by " + message.holder : "";
      break;
    }
    case "gone": {
      const tile = tiles.get(id);
      if (tile) tile.element.remove();
      tiles.delete(id);
      if (seatedId === id) seatedId = 0;
      document.getElementById("empty").hidden = tiles.size > 0;
      break;
    }
    case "sat":
      seat(id);
      break;
    case "held": {
      seat(id);
      const e = tiles.get(id)?.element;
      if (!e) break;
      e.classList.add("asking");
      e.querySelector(".question").textContent = "This seat is held by " + message.text + ".";
      break;
    }
    case "left":
      if (seatedId === id) seat(0);
      tiles.get(id)?.element.classList.remove("asking");
      note(id, message.text);
      break;
    case "note":
      note(id, message.text);
      break;
  }
}

const NAMED_KEYS = {
  ArrowUp: "Up", ArrowDown: "Down", ArrowLeft: "Left", ArrowRight: "Right", Home: "Home",
  Enter: "Enter", Backspace: "Backspace", Tab: "Tab", Escape: "Escape",
  F3: "F3", F4: "F4", F5: "F5", F7: "F7", F8: "F8", F9: "F9", F10: "F10",
};

document.addEventListener("keydown", (e) => {
  if (!seatedId || e.ctrlKey || e.metaKey) return;
  let command = null;
  if (e.altKey && (e.key === "x" || e.key === "n")) command = "key Alt" + e.key.toUpperCase();
  else if (NAMED_KEYS[e.key]) command = "key " + NAMED_KEYS[e.key];
  else if (!e.altKey && e.key.length === 1) command = "text " + e.key;
  if (!command) return;
  e.preventDefault();
  send(command);
});

function connect() {
  socket = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
  socket.binaryType = "arraybuffer";
  socket.onmessage = (m) => {
    if (typeof m.data === "string") event(JSON.parse(m.data));
    else drawScreen(m.data);
  };
  socket.onclose = () => {
    setState("The view has stopped (reload once it runs again).");
    for (const tile of tiles.values()) tile.element.remove();
    tiles.clear();
    seatedId = 0;
  };
}

connect();
