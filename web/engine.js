// The one place the page loads the library's WebAssembly module: the page and both workers import
// createVintaro from here, so that where the module comes from is said once.
export { default as createVintaro } from './vintaro.mjs';
