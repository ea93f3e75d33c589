// A module worker that solves with the installed package, imported by its path (import maps do
// not reach workers): each message is a scramble, each answer its solution or the error's text.
const solverPromise = import('./node_modules/vintaro/index.js').then(({ createSolver }) => createSolver());

onmessage = async ({ data }) => {
  const solver = await solverPromise;
  try {
    postMessage({ solution: solver.solve(data) });
  } catch (e) {
    postMessage({ error: `${e.name}: ${e.message}` });
  }
};
