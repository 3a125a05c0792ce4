"""Small demo: import korvel and show what it is."""
import plivex.korvel as kve

print(kve.__doc__)
print("version", kve.__version__)
