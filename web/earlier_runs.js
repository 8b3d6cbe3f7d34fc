// The runs kept in this browser from earlier pages (#runs): each with its
// date and length, its tape and trace to save, and a button that dismisses
// it. A run stays until the player saves or dismisses it (see tape_store.js).
//
//   offerEarlierRuns(exceptRun)   fills the list with every kept run but
//                                 this page's own; resolves when shown, and
//                                 says on the page why when it cannot

import { bytesLink } from "./page_text.js";
import { forgetRun, listRuns, markSaved, readRun, RUNS_KEPT_MOST } from "./tape_store.js";

const list = document.getElementById("runs");
const items = list.querySelector("ul");
const summary = list.querySelector("summary");

const DATE_FORMAT = { dateStyle: "medium", timeStyle: "short" };

function lengthText(ms) {
  const seconds = Math.round(ms / 1000);
  const minutes = Math.floor(seconds / 60);
  return minutes > 0 ? `${minutes} min ${seconds % 60} s` : `${seconds} s`;
}

function describe(count) {
  summary.textContent = `Earlier runs kept here: ${count} (at most ${RUNS_KEPT_MOST})`;
  list.hidden = count === 0;
}

async function item(record) {
  const { tape, trace } = await readRun(record.run);
  const li = document.createElement("li");
  const when = new Date(record.started).toLocaleString(undefined, DATE_FORMAT);
  li.append(`${when} · ${lengthText(record.updated - record.started)}`,
            record.saved ? " (saved)" : "", ": ");
  const save = bytesLink("Save its tape", tape, "zodavezo.tape");
  save.addEventListener("click", () => markSaved(record.run).catch(() => {}));
  li.append(save);
  if (trace.length > 0) li.append(" · ", bytesLink("Save its trace", trace, "zodavezo-trace.json"));
  const dismiss = document.createElement("button");
  dismiss.className = "screen";
  dismiss.textContent = "Dismiss";
  dismiss.addEventListener("click", async () => {
    await forgetRun(record.run);
    li.remove();
    describe(items.childElementCount);
  });
  li.append(" ", dismiss);
  return li;
}

export async function offerEarlierRuns(exceptRun) {
  try {
    const records = (await listRuns()).filter((record) => record.run !== exceptRun);
    items.replaceChildren(...(await Promise.all(records.map(item))));
    describe(records.length);
  } catch (error) {
    summary.textContent = `The runs kept here cannot be read (${error.message}).`;
    list.hidden = false;
    throw error;
  }
}
