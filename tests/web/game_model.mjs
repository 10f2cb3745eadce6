// The game as the browser tests and the idle benchmark know it: the one
// model that every test and benchmark shares, the Python kit's game model
// (tests/lib/pivrak_tests/game_model.py), asked
// over a pipe (`game_model.py --serve`), so that nothing here redraws the
// game's screens or restates its layout.
//
//   const model = await startModel();
//   model.PLAY_ROW                              // a constant of the model
//   await model.board_rows('BLACK', 'LCKBA')    // a function it serves
//   model.close();

import {spawn} from 'node:child_process';
import {createInterface} from 'node:readline';

const modelPath = new URL('../lib/pivrak_tests/game_model.py', import.meta.url).pathname;

export async function startModel() {
  const child = spawn(process.env.PYTHON ?? 'python3', [modelPath, '--serve'],
      {stdio: ['pipe', 'pipe', 'inherit']});
  const waiting = [];  // the replies come in the order of the calls
  let gone = null;
  createInterface({input: child.stdout}).on('line', (line) => {
    const {result, error} = JSON.parse(line);
    const call = waiting.shift();
    if (error === undefined) call.resolve(result);
    else call.reject(new Error(`game model: ${call.name}: ${error}`));
  });
  const end = (why) => {
    gone = new Error(`game model: ${why}`);
    for (const call of waiting.splice(0)) call.reject(gone);
  };
  child.on('error', (error) => end(error.message));
  child.on('exit', (code, signal) => end(`ended (${signal ?? code})`));

  const call = (name, args) => new Promise((resolve, reject) => {
    if (gone !== null) {
      reject(gone);
      return;
    }
    waiting.push({name, resolve, reject});
    child.stdin.write(`${JSON.stringify({call: name, args})}\n`);
  });
  const constants = await call('constants', []);
  const model = {...constants, close: () => child.stdin.end()};
  // Any other name is a function of the model; `then` is none, so that the
  // model is no promise.
  return new Proxy(model, {
    get: (target, name) => (name in target || typeof name !== 'string' || name === 'then' ?
      target[name] : (...args) => call(name, args)),
  });
}
