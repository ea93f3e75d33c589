// The one place the page loads the library's WebAssembly module (through its copy of the npm
// package): the page and both workers import createVintaro from here, so that where the module
// comes from is said once.
export { loadModule as createVintaro } from './vintaro/module.js';
