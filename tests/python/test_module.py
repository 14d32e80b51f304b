"""The module's surface: every public name documented, and the type stubs
naming exactly what the module holds, with the same parameters."""

import ast
import inspect
from pathlib import Path

import vorel
import vorel._vorel as native

STUBS = Path(native.__file__).with_name("_vorel.pyi")


def stub_tree():
    return ast.parse(STUBS.read_text())


def test_every_public_name_is_documented():
    for name in vorel.__all__:
        if name == "__version__":
            continue
        item = getattr(vorel, name)
        assert (item.__doc__ or "").strip(), name
    for name, member in vars(vorel.Analysis).items():
        if not name.startswith("_"):
            assert (member.__doc__ or "").strip(), f"Analysis.{name}"
    assert vorel.__doc__ and native.__doc__


def test_the_stubs_name_what_the_module_holds():
    tree = stub_tree()
    top = {n.name for n in tree.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))}
    top |= {t.id for n in tree.body if isinstance(n, ast.AnnAssign) for t in [n.target]}
    public = {n for n in dir(native) if not n.startswith("_")} | {"__version__"}
    assert top - {"SeriesLike", "Eigentriples", "Priority", "FloatArray"} == public
    assert set(vorel.__all__) == public

    analysis = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Analysis")
    stubbed = {n.name: n for n in analysis.body if isinstance(n, ast.FunctionDef)}
    members = {n for n in vars(vorel.Analysis) if not n.startswith("_")} | {"__init__"}
    assert set(stubbed) == members


def parameters_of(function):
    """Names of the parameters of a stub, with '*' where the keywords begin."""
    a = function.args
    names = [p.arg for p in a.args]
    if a.kwonlyargs:
        names += ["*"] + [p.arg for p in a.kwonlyargs]
    return [n for n in names if n != "self"]


def parameters_of_binding(item):
    """The same from the first line of the binding's docstring: name(a, b, *, c)."""
    signature = item.__doc__.splitlines()[0]
    inside = signature[signature.index("(") + 1:signature.rindex(")")]
    names = []
    for part in inside.split(", "):
        part = part.strip()
        if part == "*":
            names.append("*")
        elif part:
            names.append(part.split(":")[0].strip())
    return [n for n in names if n != "self"]


def test_the_stubs_give_the_parameters_of_the_bindings():
    tree = stub_tree()
    functions = {n.name: n for n in tree.body if isinstance(n, ast.FunctionDef)}
    for name, stub in functions.items():
        assert parameters_of(stub) == parameters_of_binding(getattr(native, name)), name
    analysis = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Analysis")
    for stub in analysis.body:
        if isinstance(stub, ast.FunctionDef) and not any(
                isinstance(d, ast.Name) and d.id == "property" for d in stub.decorator_list):
            member = getattr(vorel.Analysis, stub.name)
            assert parameters_of(stub) == parameters_of_binding(member), stub.name
        elif isinstance(stub, ast.FunctionDef):
            assert isinstance(inspect.getattr_static(vorel.Analysis, stub.name), property)
