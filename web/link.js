// The page's link: reading the query the page was opened with (tail=,
// rle=, seed=, rule=, gen=, run, embed; the core reads it and holds it to
// its bounds) and writing a link to the board as it is.
//
// Contract: applyQuery(page) sets the board up from the link once, at
// start. A link's gen= is a run there that the user sees and can stop:
// page.link.target is that generation while the run is on, -1 otherwise;
// stopLinkRun ends it, watchLinkRun (once a frame) notices that it has
// ended. page.link also keeps whether the link says run and its gen=.
import { int32s, toCore } from "./binding.js";
import { isRunning, restartRate, setRunning } from "./runloop.js";
import { $, showMessage, showRunning } from "./view.js";

// Ends a link's run to its generation, if one is on; where said, the
// message tells where it stopped (Stop, Space, Escape), otherwise the
// action that ended it speaks for itself. Whether one was on.
export function stopLinkRun(page, said) {
  if (page.link.target < 0) {
    return false;
  }
  page.link.target = -1;
  page.api.runEnds();
  const { api } = page;
  showMessage(said ? "Stopped at generation " + api.grouped(api.generation()) + ", before the link's generation " +
              api.grouped(page.link.generation) + "." : "");
  showRunning(page);
  page.dirty = true;
  return true;
}

// A link's gen= is a run to that generation like the counter's; once it
// has ended, there or wherever something stopped it, the page says which,
// and runs on from there if the link says run.
export function watchLinkRun(page) {
  const link = page.link;
  if (link.target < 0 || isRunning(page)) {
    return;
  }
  const reached = page.api.generation() === link.target;
  link.target = -1;
  const { api } = page;
  const short = api.stoppedShort();
  showMessage(reached ? "" : short !== "" ? short : "Stopped at generation " + api.grouped(api.generation()) +
              ", before the link's generation " + api.grouped(link.generation) + ".");
  if (reached && link.runs) {
    setRunning(page, true);
  }
}

// Applies a link's query, read by the core: the tail first (as tintwheel
// --tail), then the board (rle= with rule= in place of its own rule, or a
// random one from seed= and rule=), then gen=, run there as a run the
// user sees and can stop. A bad part is named in a message and the board
// is random. The page starts stopped unless the link says run.
export function applyQuery(page) {
  const { api, limits, link } = page;
  // A size beyond the buffer is a link too long to read.
  const size = toCore(page, location.search, limits.patternBytes);
  const asks = api.readLink(size < 0 ? limits.patternBytes + 1 : size);
  const [embedded, runs, generation, calm, colours] = int32s(page, asks, 5);
  // Calm mode and the colours come first, so that the first picture has them.
  if (calm === 1) {
    page.view.calm = true;
    $("calm").checked = true;
  }
  if (colours >= 0) {
    api.setColours(colours);
    $("colours").value = String(colours);
  }
  if (embedded === 1) {
    document.body.classList.add("embed");
    $("play").hidden = false;
  }
  link.runs = runs === 1;
  const message = api.openLink();
  $("tail").value = String(api.tail());
  page.dirty = true;
  api.forgetHistory();
  showMessage(message);
  if (message === "" && generation > 0 && api.runTo(generation) === 1) {
    restartRate(page);
    link.target = generation;
    link.generation = generation;
    showMessage("Running to generation " + page.api.grouped(generation) + "; Stop, Space or Escape stops it there.");
    showRunning(page);
  } else {
    setRunning(page, link.runs);
  }
}

// A link to this page with the board's cells, tail and rule, written by
// the core as the window's Link writes it. A link starts stopped unless it
// says run.
export function linkToBoard(page) {
  return location.origin + location.pathname + "?" + page.api.linkQuery(isRunning(page) ? 1 : 0);
}
