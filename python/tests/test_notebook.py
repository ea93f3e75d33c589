"""examples/research.ipynb: kept in the repository without outputs, and run from its first cell
to its last in a Jupyter kernel (nbclient, ipykernel), where any error fails the test."""

import json
import os
import sys

import pytest


def test_committed_notebook_has_no_outputs(examples_dir):
    notebook = json.loads((examples_dir / "research.ipynb").read_text(encoding="utf-8"))
    assert notebook["nbformat"] == 4
    code = [cell for cell in notebook["cells"] if cell["cell_type"] == "code"]
    assert code, "the notebook has no code"
    for number, cell in enumerate(code):
        assert (cell["outputs"], cell["execution_count"]) == ([], None), f"code cell {number}"
    assert notebook["metadata"]["kernelspec"]["name"] == "python3"


@pytest.mark.notebook
def test_notebook_runs(examples_dir, tmp_path, monkeypatch):
    nbformat = pytest.importorskip("nbformat")
    nbclient = pytest.importorskip("nbclient")
    pytest.importorskip("ipykernel")
    # The kernel "python3" is this interpreter (the one with the package under test), whatever
    # kernels the machine or the user has installed: JUPYTER_PATH comes first in the search.
    kernel_dir = tmp_path / "jupyter" / "kernels" / "python3"
    kernel_dir.mkdir(parents=True)
    argv = [sys.executable, "-m", "ipykernel_launcher", "-f", "{connection_file}"]
    kernel = {"argv": argv, "display_name": "Python 3", "language": "python"}
    (kernel_dir / "kernel.json").write_text(json.dumps(kernel), encoding="utf-8")
    monkeypatch.setenv("JUPYTER_PATH", str(tmp_path / "jupyter"))
    # The kernel's files (connection file, IPython profile) and matplotlib's cache stay here.
    monkeypatch.setenv("JUPYTER_RUNTIME_DIR", str(tmp_path / "runtime"))
    monkeypatch.setenv("IPYTHONDIR", str(tmp_path / "ipython"))
    monkeypatch.setenv("MPLCONFIGDIR", str(tmp_path / "matplotlib"))
    monkeypatch.setenv("MPLBACKEND", "Agg")
    notebook = nbformat.read(examples_dir / "research.ipynb", as_version=4)
    # One more cell, the test's own: which package the kernel imported.
    probe = "import os, vintaro\nprint(os.path.realpath(vintaro.__file__))"
    notebook.cells.append(nbformat.v4.new_code_cell(probe))
    client = nbclient.NotebookClient(
        notebook,
        kernel_name="python3",
        timeout=300,
        resources={"metadata": {"path": str(tmp_path)}},
    )
    client.execute()
    outputs = [output for cell in notebook.cells for output in cell.get("outputs", [])]
    assert not [output for output in outputs if output.output_type == "error"]
    import vintaro

    assert [output.text for output in notebook.cells[-1].outputs] == [
        os.path.realpath(vintaro.__file__) + "\n"
    ]
    first = next(cell for cell in notebook.cells if cell.cell_type == "code")
    assert [output.text for output in first.outputs] == [
        f"vintaro {vintaro.__version__}, vector level {vintaro.isa()}\n"
    ]
