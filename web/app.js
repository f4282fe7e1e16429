// The page around the core: every rule, colour and format is the core's
// (tintwheel.js / .wasm, built from the desktop's sources); the page only
// turns events into calls and shows the core's picture.
//
// This module holds the page's one state object and wires the others to
// it once the core is up:
//   binding.js   loading the core and the calls into it
//   view.js      painting the board, the controls, the graph and messages
//   runloop.js   run, stop, pacing and the frame loop
//   link.js      reading the page's link and writing one to the board
//   patterns.js  patterns in (open, paste, drop, gzip) and out (downloads, clipboard)
//   commands.js  what each command does, and the core's command table
//   input.js     the controls, keys, mouse, clipboard and drops
// Each takes the state as its first argument and keeps none of its own.
import { connect, loadCore } from "./binding.js";
import { makeCommands, readCommands } from "./commands.js";
import { wireInput } from "./input.js";
import { applyQuery } from "./link.js";
import { openPattern } from "./patterns.js";
import { isRunning, startLoop } from "./runloop.js";
import { fitBoard, populationColumns, sentence, showMessage } from "./view.js";

// Everything the page keeps between events, grouped by the module that
// owns it; the core's board session keeps the rest.
function createPage() {
  return {
    // The core, once loaded (binding.js): the Emscripten module, its calls
    // and its bounds.
    module: null,
    api: null,
    limits: null,
    // Something shown has changed: the next frame paints (view.js).
    dirty: true,
    view: {
      running: false,          // whether the controls show a run
      liveMarks: false,        // L: live cells marked
      calm: false,             // K: calm mode, three pictures a second at most
      calmShown: -Infinity,    // when calm mode last showed a picture
      // A pasted pattern's size in cells while it waits for its first stamp
      // (its outline follows the pointer), and the cell under the pointer.
      outline: null,
      pointerCell: null,
    },
    run: {
      lastFrame: 0,
      rateCount: 0,
      rateSince: 0,
    },
    link: {
      runs: false,             // the link says run
      target: -1,              // its gen=, while the board runs there
      generation: 0,           // its gen=, for the messages
    },
  };
}

const page = createPage();

loadCore().then((module) => {
  connect(page, module);
  page.api.start();
  fitBoard(page);
  const commands = makeCommands(page);
  wireInput(page, commands);
  applyQuery(page);
  startLoop(page);
  // For tests and the benchmark: the page's commands and state.
  window.tintwheel = {
    commands,
    api: page.api,
    get running() { return isRunning(page); },
    get busy() { return page.link.target >= 0; },
    openPattern: (text, source) => openPattern(page, text, source),
    graph: () => populationColumns(page),
    table: () => readCommands(page),
  };
}, (error) => {
  showMessage(sentence("Tintwheel could not start in this browser: " + error));
});
