// What the page shows: the board as the core paints it, the outline of a
// pasted pattern over it, the controls that follow the board (counter, rule,
// population, graph, settled words, undo and redo, Run or Stop), and the
// message line.
//
// Contract: paint(page) puts the core's newest picture and numbers on the
// page and clears page.dirty; the other modules set page.dirty rather than
// paint. It keeps what is on screen in page.view (the running state shown,
// the pasted pattern's outline and the cell under the pointer) and nothing
// of its own. The board's picture is only ever the core's.
import { clampedBytes, int32s } from "./binding.js";
import { isRunning } from "./runloop.js";

export const $ = (id) => document.getElementById(id);

export function showMessage(text) {
  const message = $("message");
  message.textContent = text;
  message.hidden = text === "";
}

// A message ends with one full stop, whatever the reason it quotes ends with.
export function sentence(text) {
  return text.replace(/[.\s]+$/, "") + ".";
}

// The outline of the pattern waiting to be stamped, where it would land:
// on a canvas of its own over the board, so the board's picture is only
// ever the core's. Black under white dashes, one pixel wide on the edge of
// the pattern's box, seen on every cell colour, as the window draws it.
// size is the pattern's in cells, or null for no outline.
export function setOutline(page, size) {
  page.view.outline = size;
  drawOutline(page);
}

export function drawOutline(page) {
  const { outline, pointerCell } = page.view;
  const layer = $("outline");
  const g = layer.getContext("2d");
  g.clearRect(0, 0, layer.width, layer.height);
  if (outline === null || pointerCell === null) {
    return;
  }
  const cell = page.limits.cellPixels;
  const left = pointerCell.x * cell;
  const top = pointerCell.y * cell;
  const width = Math.min(outline.width * cell, layer.width - left);
  const height = Math.min(outline.height * cell, layer.height - top);
  // Whole pixels, so no edge is smoothed into grey: the box's edge black,
  // then every other run of three of its pixels white, once round.
  const right = left + width - 1;
  const bottom = top + height - 1;
  g.fillStyle = "#000";
  g.fillRect(left, top, width, 1);
  g.fillRect(left, bottom, width, 1);
  g.fillRect(left, top, 1, height);
  g.fillRect(right, top, 1, height);
  const round = [];
  for (let x = left; x < right; ++x) round.push([x, top]);
  for (let y = top; y < bottom; ++y) round.push([right, y]);
  for (let x = right; x > left; --x) round.push([x, bottom]);
  for (let y = bottom; y > top; --y) round.push([left, y]);
  g.fillStyle = "#fff";
  round.forEach(([x, y], k) => {
    if (k % 6 < 3) {
      g.fillRect(x, y, 1, 1);
    }
  });
}

// The core's painter repaints the cells that differ from the picture shown,
// so only its box of changed pixels goes onto the canvas.
export function paint(page) {
  const api = page.api;
  if (page.view.calm) {
    // The picture before goes over the board and fades out as the new one
    // shows beneath it.
    const fade = $("fade");
    fade.classList.remove("fading");
    fade.style.opacity = "1";
    fade.getContext("2d").drawImage($("board"), 0, 0);
    void fade.offsetWidth; // the opacity of 1 takes before the transition starts
    fade.classList.add("fading");
    fade.style.opacity = "0";
  }
  const side = api.boardPixels();
  const pointer = api.paint();
  const [left, top, width, height] = int32s(page, api.paintedBox(), 4);
  if (width > 0) {
    const pixels = clampedBytes(page, pointer, side * side * 4);
    $("board").getContext("2d").putImageData(new ImageData(pixels, side, side), 0, 0, left, top, width, height);
  }
  // The counter is left alone while a generation is typed into it.
  if (document.activeElement !== $("generation")) {
    $("generation").value = String(api.generation());
  }
  showRule(page);
  $("population").textContent = api.grouped(api.population());
  drawGraph(page);
  showSettled(page);
  $("undo").disabled = api.canUndo() === 0;
  $("redo").disabled = api.canRedo() === 0;
  page.dirty = false;
}

// The board's rule, its name and Golly's spelling; the chooser on it when
// it is one of the named rules.
function showRule(page) {
  const [name, spelling] = page.api.rule().split("\n");
  $("rule-shown").textContent = name === "" ? spelling : name + " (" + spelling + ")";
  const choice = $("rule-choice");
  choice.value = Array.from(choice.options).some((option) => option.value === spelling) ? spelling : "";
}

// The session's record of the populations since the last new board, one
// column a generation while they fit, as the desktop's graph: from the
// lowest population of a column down filled, from its highest to its
// lowest a line.
export function populationColumns(page) {
  const graph = $("graph");
  const pointer = page.api.populationView(graph.width);
  const head = int32s(page, pointer, 2);
  const values = int32s(page, pointer + 8, head[0] * 2);
  const columns = [];
  for (let k = 0; k < head[0]; ++k) {
    columns.push([values[2 * k], values[2 * k + 1]]);
  }
  return { columns, largest: head[1] };
}

function drawGraph(page) {
  const graph = $("graph");
  const g = graph.getContext("2d");
  g.fillStyle = "#000";
  g.fillRect(0, 0, graph.width, graph.height);
  const { columns, largest } = populationColumns(page);
  // The largest reaches four fifths of the height, so a steady population
  // reads as a line (the window's graph scales the same way).
  const highest = Math.max(largest, 1);
  const scale = highest + Math.floor(highest / 4) + 1;
  const top = (value) => graph.height - Math.floor((value * graph.height) / scale);
  columns.forEach(([low, high], k) => {
    const x = graph.width - columns.length + k;
    g.fillStyle = "#234";
    g.fillRect(x, top(low), 1, graph.height - top(low));
    g.fillStyle = "#6cf";
    g.fillRect(x, top(high), 1, Math.max(1, top(low) - top(high)));
  });
  // Where the cycle starts, once the board has settled.
  const settled = page.api.settledColumn();
  if (settled >= 0 && settled < columns.length) {
    g.fillStyle = "#ffb040";
    g.fillRect(graph.width - columns.length + settled, 0, 1, graph.height);
  }
  // The largest value, in the top fifth the columns never reach, as the
  // window's graph writes it.
  if (columns.length > 0) {
    g.fillStyle = "#fff";
    g.font = "9px sans-serif";
    g.textBaseline = "top";
    g.fillText(String(largest), 2, 1);
  }
}

// What the board is doing once it has settled, as the desktop says it;
// before that, whether a run will stop when it does.
function showSettled(page) {
  const words = page.api.settledWords();
  $("settled").textContent =
    words !== "" ? words : page.api.stopWhenSettled() === 1 ? "stops when settled" : "";
}

// A canvas pixel covers a whole number of screen pixels, however dense.
export function fitBoard(page) {
  const ratio = window.devicePixelRatio || 1;
  const scale = Math.max(1, Math.floor(ratio));
  const side = (page.api ? page.api.boardPixels() : 500) * scale / ratio;
  for (const canvas of [$("board"), $("fade"), $("outline")]) {
    canvas.style.width = side + "px";
    canvas.style.height = side + "px";
  }
}

// The session ends a run for some actions (Step, a tail, undo); the page
// shows whatever it decided.
export function showRunning(page) {
  const on = isRunning(page);
  if (on === page.view.running) {
    return;
  }
  page.view.running = on;
  document.body.classList.toggle("running", on);
  $("play").textContent = on ? "Stop" : "Run";
  if (!on) {
    $("rate").textContent = "";
  }
}
